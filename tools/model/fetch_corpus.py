#!/usr/bin/python3
"""Fetches the outside training corpus: the Python of a fixed list of Debian
packages in three Debian releases, with apt-get download and a private apt
state (its own sources list, lists, cache and status under the work folder;
nothing under /etc is read for sources or changed).

  /usr/bin/python3 tools/model/fetch_corpus.py --work build/outside-corpus \\
      --manifest tools/model/corpus_manifest.json

With --record the manifest is (re)written from what the mirror offers today;
without it the manifest's versions are fetched and their SHA-256 digests
checked, so the corpus is the same bytes on every machine that can reach them.
Each package is unpacked with dpkg-deb -x under <work>/<release>/<package>/.
"""

import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys

MIRROR = "http://deb.debian.org/debian"
KEYRING = "/usr/share/keyrings/debian-archive-keyring.gpg"
RELEASES = ("bullseye", "bookworm", "trixie")
PACKAGES = (
    "python3-twisted", "python3-docutils", "python3-matplotlib", "python3-pandas", "python3-scipy",
    "python3-hypothesis", "python3-pytest", "python3-tornado", "python3-paramiko", "python3-cryptography",
    "mercurial-common", "ansible-core", "python3-nltk", "python3-astropy", "python3-mypy",
    "python3-astroid", "python3-bs4", "python3-html5lib", "python3-coverage", "python3-sqlparse",
    "python3-psutil", "python3-tqdm", "python3-openpyxl", "python3-reportlab", "python3-dulwich",
)


class PrivateApt:
    """apt-get with every piece of state inside one folder."""

    def __init__(self, root: str):
        self.root = os.path.abspath(root)
        for sub in ("lists/partial", "cache/archives/partial", "etc", "debs"):
            os.makedirs(os.path.join(self.root, sub), exist_ok=True)
        status = os.path.join(self.root, "status")
        if not os.path.exists(status):
            open(status, "w").close()
        with open(os.path.join(self.root, "etc", "sources.list"), "w", encoding="ascii") as handle:
            for release in RELEASES:
                handle.write(f"deb [signed-by={KEYRING}] {MIRROR} {release} main\n")

    def options(self) -> list[str]:
        r = self.root
        return ["-o", f"Dir::State={r}", "-o", f"Dir::State::Lists={r}/lists",
                "-o", f"Dir::State::status={r}/status", "-o", f"Dir::Etc::SourceList={r}/etc/sources.list",
                "-o", "Dir::Etc::SourceParts=/dev/null", "-o", f"Dir::Cache={r}/cache",
                "-o", "Dir::Etc::Preferences=/dev/null", "-o", "Dir::Etc::PreferencesParts=/dev/null",
                "-o", "APT::Get::List-Cleanup=0", "-o", "Debug::NoLocking=1", "-o", "APT::Architecture=amd64"]

    def run(self, tool: str, *args: str, cwd: str | None = None) -> str:
        done = subprocess.run([tool, *self.options(), *args], capture_output=True, text=True, cwd=cwd)
        if done.returncode != 0:
            raise RuntimeError(f"{tool} {' '.join(args)}: {done.stderr.strip()}")
        return done.stdout

    def update(self) -> None:
        self.run("apt-get", "-q", "update")

    def candidate(self, package: str, release: str) -> str | None:
        """The version `release` offers, or None when it has no such package."""
        try:
            out = self.run("apt-cache", "show", f"{package}/{release}")
        except RuntimeError:
            return None
        for line in out.splitlines():
            if line.startswith("Version: "):
                return line.split(" ", 1)[1]
        return None

    def download(self, package: str, version: str) -> str:
        folder = os.path.join(self.root, "debs")
        before = set(os.listdir(folder))
        self.run("apt-get", "-q", "download", f"{package}={version}", cwd=folder)
        new = sorted(set(os.listdir(folder)) - before)
        if len(new) != 1:
            name = [f for f in os.listdir(folder) if f.startswith(package + "_")
                    and f.split("_")[1] == version.replace(":", "%3a")]
            if len(name) != 1:
                raise RuntimeError(f"cannot find the downloaded file of {package} {version}")
            new = name
        return os.path.join(folder, new[0])


def sha256_of(path: str) -> str:
    digest = hashlib.sha256()
    with open(path, "rb") as handle:
        for block in iter(lambda: handle.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def unpack(deb: str, target: str) -> None:
    if os.path.isdir(target):
        shutil.rmtree(target)
    os.makedirs(target)
    subprocess.run(["dpkg-deb", "-x", deb, target], check=True)


def write_manifest(path: str, entries: list[dict]) -> None:
    text = json.dumps({"generated_by": "tools/model/fetch_corpus.py --record (do not edit)", "mirror": MIRROR,
                       "releases": list(RELEASES), "packages": entries}, indent=1)
    # The first line names the command that writes the file.
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(text.replace("{\n ", "{", 1) + "\n")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--work", required=True, help="folder for the apt state, the .deb files and the unpacked trees")
    parser.add_argument("--manifest", required=True, help="JSON list of the packages, versions and digests")
    parser.add_argument("--record", action="store_true", help="write the manifest from the mirror's current versions")
    args = parser.parse_args()

    apt = PrivateApt(os.path.join(args.work, "apt"))
    apt.update()
    if args.record:
        entries = []
        for release in RELEASES:
            for package in PACKAGES:
                version = apt.candidate(package, release)
                entries.append({"release": release, "package": package, "version": version})
    else:
        with open(args.manifest, encoding="utf-8") as handle:
            entries = json.load(handle)["packages"]

    for entry in entries:
        if entry["version"] is None:
            print(f"{entry['release']}: no {entry['package']}", file=sys.stderr)
            continue
        deb = apt.download(entry["package"], entry["version"])
        digest = sha256_of(deb)
        if args.record:
            entry["file"] = os.path.basename(deb)
            entry["sha256"] = digest
            entry["bytes"] = os.path.getsize(deb)
        elif digest != entry["sha256"]:
            raise RuntimeError(f"{deb}: SHA-256 {digest}, the manifest says {entry['sha256']}")
        unpack(deb, os.path.join(args.work, entry["release"], entry["package"]))
        print(f"{entry['release']}: {entry['package']} {entry['version']}", file=sys.stderr)

    if args.record:
        write_manifest(args.manifest, entries)
    return 0


if __name__ == "__main__":
    sys.exit(main())
