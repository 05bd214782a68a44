"""What the package tests share: the build's description of what it packed (korvelle_package.json in
the build folder, named by the environment variable KORVELLE_PACKAGE_CONFIG), and ways to look into a
Debian package and the files in it."""

import dataclasses
import hashlib
import json
import os
import pathlib
import re
import struct
import subprocess


@dataclasses.dataclass(frozen=True)
class Config:
    deb: pathlib.Path             # the Debian package CPack made
    version: str
    architecture: str
    product_client: pathlib.Path  # the product build the package should hold
    product_module: pathlib.Path  # and the module with GTK and the web engine that it loads
    installed_module: str         # where the package installs that module, below /usr
    dashboard_address: str
    identifier: str               # the profile folder's name
    icons: pathlib.Path
    e2e_config: pathlib.Path      # the end-to-end harness's description of the same build
    cpack: pathlib.Path           # cpack, and the build's configuration of it, which made the package
    cpack_config: pathlib.Path
    windows_exe: str              # the rest are empty without a windows preset build
    windows_zip: str
    windows_zip_folder: str
    mingw_objdump: str

    @classmethod
    def load(cls):
        path = os.environ.get("KORVELLE_PACKAGE_CONFIG")
        if not path:
            raise RuntimeError("KORVELLE_PACKAGE_CONFIG names no configuration file; run the tests through ctest")
        values = json.loads(pathlib.Path(path).read_text(encoding="utf-8"))
        paths = {"deb", "product_client", "product_module", "icons", "e2e_config", "cpack", "cpack_config"}
        return cls(**{key: pathlib.Path(value) if key in paths else value for key, value in values.items()})

    def require_deb(self):
        if not self.deb.is_file():
            raise AssertionError(f"no package at {self.deb}: make it with `cmake --build --preset linux --target package`")
        return self.deb


def run(*command, check=True, umask=None):
    """Runs a command, under `umask` when one is given; returns its standard output (text), raising on
    failure with its error output."""
    done = subprocess.run([str(part) for part in command], stdin=subprocess.DEVNULL, capture_output=True,
                          encoding="utf-8", errors="replace", timeout=300,
                          preexec_fn=None if umask is None else lambda: os.umask(umask))
    if check and done.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, command))} failed ({done.returncode}):\n{done.stdout}{done.stderr}")
    return done


def control_fields(deb):
    """The package's control fields, as a dictionary; a multi-line field keeps its line breaks."""
    fields = {}
    name = None
    for line in run("dpkg-deb", "--field", deb).stdout.splitlines():
        if line.startswith((" ", "\t")):
            fields[name] += "\n" + line
        else:
            name, _, value = line.partition(":")
            fields[name] = value.strip()
    return fields


def depends_names(depends):
    """The package names a Depends field lists (each alternative counted), without versions."""
    return {re.match(r"\s*([a-z0-9][a-z0-9+.-]+)", alternative)[1]
            for clause in depends.split(",") for alternative in clause.split("|")}


def extract(deb, root):
    run("dpkg-deb", "--extract", deb, root)
    return pathlib.Path(root)


def desktop_entry(path):
    """The keys of a desktop file's [Desktop Entry] group."""
    entry = {}
    group = None
    for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines():
        if line.startswith("["):
            group = line.strip()
        elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
            key, _, value = line.partition("=")
            entry[key.strip()] = value.strip()
    return entry


def png_size(path):
    data = pathlib.Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise AssertionError(f"{path} is no PNG")
    return struct.unpack(">II", data[16:24])


def build_id(path):
    """The ELF file's GNU build id, which stripping keeps."""
    match = re.search(r"Build ID: ([0-9a-f]+)", run("readelf", "--notes", path).stdout)
    if not match:
        raise AssertionError(f"{path} has no build id")
    return match[1]


def checksums(folder):
    """SHA256SUMS in the folder, as {file name: sha256 hex}; each line "<sha256>  <name>"."""
    sums = {}
    for line in (pathlib.Path(folder) / "SHA256SUMS").read_text(encoding="utf-8").splitlines():
        match = re.fullmatch(r"([0-9a-f]{64})  ([^/\s]+)", line)
        if not match:
            raise AssertionError(f"SHA256SUMS has a line sha256sum cannot read: {line!r}")
        sums[match[2]] = match[1]
    return sums


def sha256(path):
    return hashlib.sha256(pathlib.Path(path).read_bytes()).hexdigest()


def commit_date(source_dir):
    """The last commit's date, which the packages' times are (SOURCE_DATE_EPOCH where set)."""
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    return int(run("git", "-C", source_dir, "log", "-1", "--format=%ct").stdout)
