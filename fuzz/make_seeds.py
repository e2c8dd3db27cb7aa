#!/usr/bin/env python3
"""Writes the large seeds of one fuzz target into a work corpus folder.

    fuzz/make_seeds.py <target name> <folder>

Seeds that sit at the real input limits are too big to keep in the
repository, so they are made here at run time: sources of exactly 65,536
bytes and one over, sources of about 1,024 tokens around the sequence
length, and the shipped model files. Every target gets the shipped
E10.bin and vocabulary.json; the rest depends on what the target reads.
"""

import json
import struct
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
MODELS = ROOT / "resources" / "models"
SOURCE_LIMIT = 65536

PROGRAM = (
    "import os\n"
    "\n"
    "def walk(root, depth=0):\n"
    "    \"\"\"Yield every file below root.\"\"\"\n"
    "    for name in sorted(os.listdir(root)):\n"
    "        path = os.path.join(root, name)\n"
    "        if os.path.isdir(path) and depth < 8:\n"
    "            yield from walk(path, depth + 1)\n"
    "        else:\n"
    "            yield path, {'size': os.path.getsize(path), 'name': name}\n"
    "\n"
    "class Counter:\n"
    "    total: int = 0\n"
    "    def add(self, n=1.5e3, *, flag=b'x'):\n"
    "        self.total += n ** 2 // 3 if flag else -n\n"
    "        return f\"{self.total!r:>10}\"\n"
    "\n"
)


def exact_size(unit: str, size: int, tail: str = "") -> bytes:
    """`unit` repeated, cut at a line end, then a comment filling to `size` bytes."""
    body = bytearray()
    data = unit.encode()
    while len(body) + len(data) + len(tail.encode()) + 2 <= size:
        body += data
    body += tail.encode()
    if len(body) + 1 < size:
        body += b"#" + b"x" * (size - len(body) - 1)
    while len(body) < size:
        body += b" "
    assert len(body) == size, (len(body), size)
    return bytes(body)


def tokens(count: int) -> bytes:
    """A source of exactly `count` tokens: names, numbers and operators."""
    words = ["x", "=", "1", "+", "(", "y", ")", "def", "'s'", "**="]
    return " ".join(words[i % len(words)] for i in range(count)).encode() + b"\n"


def sources() -> dict:
    return {
        "limit_65536.py": exact_size(PROGRAM, SOURCE_LIMIT),
        "limit_65537.py": exact_size(PROGRAM, SOURCE_LIMIT + 1),
        # A multi-byte character ends exactly at the limit.
        "limit_65536_utf8.py": exact_size(PROGRAM, SOURCE_LIMIT - 2) + "\u00e9".encode(),
        "tokens_1023.py": tokens(1023),
        "tokens_1024.py": tokens(1024),
        "tokens_1025.py": tokens(1025),
        "program_3150.py": exact_size(PROGRAM, 3150),
    }


def shipped() -> dict:
    return {name: (MODELS / name).read_bytes() for name in ("E10.bin", "vocabulary.json")}


def command_inputs() -> dict:
    """Call lists for fuzz_command: one call per line, "<command><key><dialog><wait> <JSON>"."""
    big = exact_size(PROGRAM, SOURCE_LIMIT).decode()
    over = exact_size(PROGRAM, SOURCE_LIMIT + 1).decode()
    near = tokens(1025).decode()

    def call(head: str, arguments: dict) -> str:
        return head + " " + json.dumps(arguments, separators=(",", ":")) + "\n"

    return {
        "analyze_limit": call("a+n.", {"sourceA": big, "sourceB": near})
        + call("r+n.", {"analysisId": "$ID"})
        + call("x+f.", {"analysisId": "$ID", "includeRepresentation": True}),
        "analyze_over": call("a+n.", {"sourceA": near, "sourceB": over}) + call("r+n.", {"analysisId": "$ID"}),
        "analyze_tokens": call("a+n.", {"sourceA": near, "sourceB": tokens(1024).decode()})
        + call("x+f.", {"analysisId": "$ID", "includeRepresentation": False})
        + call("c+n.", {"analysisId": "$ID"}),
    }


def import_inputs() -> dict:
    """Files for fuzz_import: a variant byte, a name length, the name, the content."""
    def file(variant: int, name: bytes, content: bytes) -> bytes:
        return bytes([variant, len(name)]) + name + content
    seeds = {name: file(0, b"source.py", content) for name, content in sources().items()}
    exact = sources()["limit_65536.py"]
    seeds["grows_past_limit"] = file(6, b"grow.py", exact)
    seeds["dialog_limit"] = file(7, b"limit.py", exact)
    seeds["dialog_over"] = file(7, b"over.py", sources()["limit_65537.py"])
    return seeds


def json_writer_inputs() -> dict:
    """Programs for fuzz_json_writer: strings and arrays of report size."""
    big = exact_size(PROGRAM, SOURCE_LIMIT)
    ids = b"".join(struct.pack("<i", i % 128) for i in range(1024))
    return {
        "long_string": b"\x00S" + big,
        "long_string_indented": b"\x01[s\xff\xff" + big[:65535] + b"]",
        "token_ids_indented": b"\x01{k\x09token_idsU\x00\x04" + bytes(i % 128 for i in range(1024))
        + b"k\x05masksB\xfe\x03" + bytes(i % 2 for i in range(1022)) + b"k\x03intI\x00\x04" + ids + b"}",
    }


def artifact_inputs() -> dict:
    """The shipped model without its trailer: the fuzzer's resealed read accepts it."""
    return {"E10_unsealed.bin": (MODELS / "E10.bin").read_bytes()[:-32]}


EXTRA = {
    "artifact": artifact_inputs,
    "lexer": sources,
    "sequence": sources,
    "import": import_inputs,
    "command": command_inputs,
    "json_writer": json_writer_inputs,
}


def main() -> None:
    target, folder = sys.argv[1], pathlib.Path(sys.argv[2])
    folder.mkdir(parents=True, exist_ok=True)
    seeds = shipped()
    if target in EXTRA:
        seeds.update(EXTRA[target]())
    for name, data in seeds.items():
        (folder / ("seed-" + name)).write_bytes(data if isinstance(data, bytes) else data.encode())


if __name__ == "__main__":
    main()
