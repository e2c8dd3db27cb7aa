#!/usr/bin/python3
"""Dumps the standard tokenize module's tokens for every small .py file under
a directory, as byte ranges, for the lexer's differential test.

Usage: tokenize_reference.py ROOT OUTPUT

Output, one record per line, fields separated by tabs:
  ROOT  <ROOT>                       first line
  FILE  <path relative to ROOT>
  <type> <start byte> <end byte>     for each kept token of that file
  END
  SKIP  <path>  <reason>             for files not compared
Layout tokens (NEWLINE, NL, COMMENT, INDENT, DEDENT, ENDMARKER) are dropped.
NAME is split into KEYWORD (hard keywords only) and NAME.
"""

import io
import keyword
import multiprocessing
import os
import sys
import tokenize

MAX_SOURCE_BYTES = 65536
DROPPED = {tokenize.NEWLINE, tokenize.NL, tokenize.COMMENT, tokenize.INDENT,
           tokenize.DEDENT, tokenize.ENDMARKER}


def type_name(token):
    if token.type == tokenize.NAME:
        return "KEYWORD" if keyword.iskeyword(token.string) else "NAME"
    return tokenize.tok_name[token.type]


def dump_file(args):
    root, relative = args
    path = os.path.join(root, relative)
    # Links point at files compared under their own name, or outside ROOT.
    if os.path.islink(path):
        return f"SKIP\t{relative}\tsymbolic link\n"
    with open(path, "rb") as f:
        data = f.read(MAX_SOURCE_BYTES + 1)
    if len(data) > MAX_SOURCE_BYTES:
        return f"SKIP\t{relative}\tlarger than {MAX_SOURCE_BYTES} bytes\n"
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        return f"SKIP\t{relative}\tnot valid UTF-8\n"

    # Lines exactly as tokenize reads them, to turn (row, column in code
    # points) into byte offsets.
    reader = io.StringIO(text, newline="")
    lines = []
    line_starts = []
    position = 0

    def readline():
        nonlocal position
        line = reader.readline()
        if line:
            lines.append(line)
            line_starts.append(position)
            position += len(line.encode("utf-8"))
        return line

    def byte_offset(row, column):
        if row > len(lines):
            return position
        return line_starts[row - 1] + len(lines[row - 1][:column].encode("utf-8"))

    records = [f"FILE\t{relative}\n"]
    try:
        for token in tokenize.generate_tokens(readline):
            if token.type in DROPPED:
                continue
            start = byte_offset(*token.start)
            end = byte_offset(*token.end)
            records.append(f"{type_name(token)}\t{start}\t{end}\n")
    except (tokenize.TokenError, SyntaxError) as error:
        return f"SKIP\t{relative}\ttokenize rejects it: {type(error).__name__}\n"
    records.append("END\n")
    return "".join(records)


def main():
    if sys.version_info[:2] != (3, 11):
        sys.exit(f"tokenize_reference.py needs Python 3.11, not {sys.version.split()[0]}")
    root, output = sys.argv[1], sys.argv[2]
    files = []
    for directory, subdirectories, names in os.walk(root):
        subdirectories.sort()
        for name in sorted(names):
            if name.endswith(".py"):
                files.append(os.path.relpath(os.path.join(directory, name), root))
    files.sort()
    with multiprocessing.Pool(min(8, os.cpu_count() or 1)) as pool:
        chunks = pool.map(dump_file, [(root, f) for f in files], chunksize=16)
    temporary = output + ".partial"
    with open(temporary, "w", encoding="utf-8", newline="\n") as out:
        out.write(f"ROOT\t{root}\n")
        out.writelines(chunks)
    os.replace(temporary, output)


if __name__ == "__main__":
    main()
