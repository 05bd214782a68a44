// The path service's separator and list delimiter for this platform.
shell.path = Object.freeze({ sep: values.pathSeparator, delimiter: values.pathDelimiter });
