#!/usr/bin/env python3
"""Writes what the scripted runtime knows of the WebView2 SDK, from the SDK's own headers.

For each interface family named on the command line (the family's first interface, such as
ICoreWebView2Settings), it finds the family's latest version that the header declares and writes:
- `<family>_versions`: the family's interfaces, oldest first, with their IDs and names;
- the class `<family>_stubs`, deriving from the latest version. It overrides every method of the
  family and its bases (IUnknown aside). Each override first asks the object's `admit` whether the
  call may go on (the runtime's thread, the web view not closed) and returns its error if not;
  otherwise it calls `do_<method>`, which a scripted object overrides for what it does for real.
  Without such an override `do_<method>` reports the call through
  `scripted::unimplemented("<interface>::<method>")` and returns its result, E_NOTIMPL.
It also writes the names of every interface the header declares (to record what a client asks for),
the names of the enumerations' values that the script names (`<enum>_values`), and the runtime
version the SDK was made for.

    generate_stubs.py <WebView2.h> <WebView2EnvironmentOptions.h> <output header> <family>... -- <enum>...
"""

import re
import sys

DECLARATION = re.compile(
    r'MIDL_INTERFACE\("[0-9A-Fa-f-]+"\)\s*(\w+)\s*:\s*public\s+(\w+)\s*\{\s*public:(.*?)\};', re.S)
METHOD = re.compile(r'virtual\s+(.*?)\s*=\s*0\s*;', re.S)
NAME = re.compile(r'STDMETHODCALLTYPE\s+(\w+)\s*\(')
ENUM = re.compile(r'enum\s+(\w+)\s*\{(.*?)\}', re.S)
TARGET_VERSION = re.compile(r'#define\s+CORE_WEBVIEW_TARGET_PRODUCT_VERSION\s+L"([0-9.]+)"')


def interfaces(header):
    found = {}
    for match in DECLARATION.finditer(header):
        name, base, body = match.groups()
        methods = []
        for method in METHOD.finditer(body):
            text = re.sub(r'/\*.*?\*/', '', method.group(1), flags=re.S)
            text = ' '.join(text.split())
            methods.append((NAME.search(text).group(1), text))
        found[name] = (base, methods)
    return found


def chain_of(name, declared):
    """The interface and its bases, the interface first, IUnknown left out."""
    chain = []
    while name in declared:
        chain.append(name)
        name = declared[name][0]
    if name != 'IUnknown':
        raise SystemExit(f'{chain[-1]}: its base {name} is not declared in the header')
    return chain


def family_versions(family, declared):
    """The family's interfaces, oldest first: the longest chain of declared interfaces that ends in it."""
    if family not in declared or declared[family][0] != 'IUnknown':
        raise SystemExit(f'{family} is not the first interface of a family in the header')
    chains = [chain_of(name, declared) for name in declared]
    latest = max((chain for chain in chains if chain[-1] == family), key=len)
    return list(reversed(latest))


def argument_names(text):
    inside = text[text.index('(', text.index('STDMETHODCALLTYPE')) + 1:text.rindex(')')].strip()
    if inside in ('', 'void'):
        return []
    return [re.findall(r'\w+', re.sub(r'\[.*?\]', '', parameter))[-1] for parameter in inside.split(',')]


def stub_class(family, versions, declared):
    lines = [f'inline const InterfaceName {family}_versions[] = {{']
    lines += [f'    {{&IID_{name}, "{name}"}},' for name in versions]
    lines += ['};', '', f'class {family}_stubs : public {versions[-1]} {{', 'public:']
    for interface in versions:
        for method, text in declared[interface][1]:
            if not text.startswith('HRESULT '):
                raise SystemExit(f'{interface}::{method} does not return HRESULT')
            call = f'{interface}::{method}'
            arguments = ', '.join(argument_names(text))
            lines.append(f'    {text} override')
            lines.append(f'    {{')
            lines.append(f'        if (const HRESULT refused = admit("{call}"); refused != S_OK)')
            lines.append(f'            return refused;')
            lines.append(f'        return do_{method}({arguments});')
            lines.append(f'    }}')
            lines.append(f'    virtual {text.replace(f"STDMETHODCALLTYPE {method}(", f"STDMETHODCALLTYPE do_{method}(", 1)}')
            lines.append(f'    {{')
            lines.append(f'        return unimplemented("{call}");')
            lines.append(f'    }}')
    # Only the scripted object, through its own virtual destructor, deletes itself.
    lines += ['protected:',
              '    // S_OK when a call of `method` may go on; else what the runtime answers, the breach recorded.',
              '    virtual HRESULT admit(const char* method) = 0;',
              f'    ~{family}_stubs() = default;', '};']
    return '\n'.join(lines)


def enum_values(header, name):
    for match in ENUM.finditer(header):
        if match.group(1) != name:
            continue
        constants = re.findall(r'^\s*(\w+)\s*=', match.group(2), re.M)
        prefix = name + '_'
        lines = [f'inline const EnumValue {name}_values[] = {{']
        lines += [f'    {{"{constant[len(prefix):].lower()}", {constant}}},' for constant in constants]
        return '\n'.join(lines + ['};'])
    raise SystemExit(f'the enumeration {name} is not declared in the header')


def main():
    header_path, options_path, output_path, *rest = sys.argv[1:]
    separator = rest.index('--') if '--' in rest else len(rest)
    families, enums = rest[:separator], rest[separator + 1:]
    with open(header_path, encoding='utf-8', errors='replace') as header:
        text = header.read()
    with open(options_path, encoding='utf-8', errors='replace') as options:
        target = TARGET_VERSION.search(options.read())
    if target is None:
        raise SystemExit(f'{options_path} states no target runtime version')
    declared = interfaces(text)
    parts = [
        '// Generated by tests/wine/scripted_runtime/generate_stubs.py from the WebView2 SDK\'s headers.',
        '#pragma once',
        '',
        '#include <WebView2.h>',
        '',
        'namespace scripted {',
        '',
        '// Records a call of a method the scripted runtime does not carry out; E_NOTIMPL.',
        'HRESULT unimplemented(const char* method);',
        '',
        'struct InterfaceName {',
        '    const IID* id;',
        '    const char* name;',
        '};',
        '',
        'struct EnumValue {',
        '    const char* name;',
        '    int value;',
        '};',
        '',
        '// The runtime version the SDK was made for.',
        f'inline constexpr wchar_t sdk_runtime_version[] = L"{target.group(1)}";',
        '',
        '// Every interface the header declares.',
        'inline const InterfaceName declared_interfaces[] = {',
        *[f'    {{&IID_{name}, "{name}"}},' for name in sorted(declared)],
        '};',
        '',
        '#pragma GCC diagnostic push',
        '#pragma GCC diagnostic ignored "-Wunused-parameter"',
        '#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"',
    ]
    for family in families:
        parts += ['', stub_class(family, family_versions(family, declared), declared)]
    parts += ['', '#pragma GCC diagnostic pop']
    for name in enums:
        parts += ['', enum_values(text, name)]
    parts += ['', '} // namespace scripted', '']
    with open(output_path, 'w', encoding='utf-8') as output:
        output.write('\n'.join(parts))


if __name__ == '__main__':
    main()
