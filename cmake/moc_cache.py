#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A compiler cache for moc, as ccache is one for the compiler.

CMake's automatic moc step runs moc on every header of a target in a new build folder, and
moc reads several hundred headers for each. This wrapper stands in for moc: it keeps what
moc wrote (the source, its dependency list and its JSON description) under a key made of
moc's own program, its arguments with the checkout's and the build's folders taken out, the
input and where the output lies relative to it. A later run with the same key, in any
checkout of the same layout, gets the files back after checking that every project header
moc read then still has the same contents; anything else runs moc and stores the result.

    moc_cache.py <moc> <checkout> <build> <moc arguments...>

The cache folder is $VELQ_MOC_CACHE, else $CCACHE_DIR/velq-moc, else ~/.cache/velq-moc.
VELQ_MOC_CACHE=off runs moc directly.
"""
import hashlib
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

SRC = "<velq-checkout>"
BUILD = "<velq-build>"
KEEP_DAYS = 30


def run_moc(moc, args):
    os.execv(moc, [moc] + args)


def digest_file(path, h=None):
    own = h is None
    h = h or hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest() if own else h


def cache_folder():
    folder = os.environ.get("VELQ_MOC_CACHE")
    if folder:
        return folder
    ccache = os.environ.get("CCACHE_DIR")
    if ccache:
        return os.path.join(ccache, "velq-moc")
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "velq-moc")


class Roots:
    """Replaces the checkout's and the build's folders by place-holders, and back."""

    def __init__(self, source, build):
        # The longer first: the build folder usually lies inside the checkout.
        self.pairs = sorted([(build, BUILD), (source, SRC)], key=lambda p: -len(p[0]))

    def out(self, text):
        for path, mark in self.pairs:
            text = text.replace(path, mark)
        return text

    def back(self, text):
        for path, mark in self.pairs:
            text = text.replace(mark, path)
        return text

    def ours(self, path):
        return any(path.startswith(p + "/") for p, _ in self.pairs)


def parse_dep_file(text):
    """The files a make-style dependency list names after its target."""
    body = text.split(":", 1)[1] if ":" in text else ""
    body = body.replace("\\\n", " ")
    return [p for p in body.split() if p]


def main():
    moc, source, build = sys.argv[1:4]
    args = sys.argv[4:]
    if os.environ.get("VELQ_MOC_CACHE") == "off":
        run_moc(moc, args)
    # Only the form CMake's automatic moc uses is cached: -o <file>, a dependency file and an
    # input last. Anything else (version queries, help) goes straight to moc.
    if "-o" not in args or "--output-dep-file" not in args or not args or args[-1].startswith("-"):
        run_moc(moc, args)
    out = args[args.index("-o") + 1]
    src = args[-1]
    if "--dep-file-path" in args or not os.path.isabs(out) or not os.path.isabs(src):
        run_moc(moc, args)
    roots = Roots(os.path.realpath(source), os.path.realpath(build))
    outputs = [out, out + ".d"] + ([out + ".json"] if "--output-json" in args else [])

    key = hashlib.sha256()
    digest_file(moc, key)
    key.update(b"\0".join(roots.out(a).encode() for a in args))
    key.update(os.path.relpath(src, os.path.dirname(out)).encode())
    for arg in [src] + [args[i + 1] for i, a in enumerate(args[:-1]) if a == "--include"]:
        key.update(b"\0")
        digest_file(arg, key)
    name = key.hexdigest()
    entry = os.path.join(cache_folder(), name[:2], name)

    # A hit: every project file moc read then reads the same now.
    try:
        with open(os.path.join(entry, "manifest.json"), encoding="utf-8") as f:
            manifest = json.load(f)
        if all(digest_file(roots.back(p)) == d for p, d in manifest["files"].items()):
            for i, path in enumerate(outputs):
                with open(os.path.join(entry, "out%d" % i), encoding="utf-8") as f:
                    text = roots.back(f.read())
                tmp = path + ".velq-tmp"
                with open(tmp, "w", encoding="utf-8") as f:
                    f.write(text)
                os.replace(tmp, path)
            os.utime(entry)
            return 0
    except (OSError, ValueError, KeyError):
        pass

    result = subprocess.run([moc] + args)
    if result.returncode != 0:
        return result.returncode
    try:
        store(entry, roots, outputs)
    except OSError:
        pass  # A cache that cannot be written is only slower.
    return 0


def store(entry, roots, outputs):
    with open(outputs[1], encoding="utf-8") as f:
        deps = parse_dep_file(f.read())
    files = {roots.out(p): digest_file(p) for p in deps if roots.ours(p) and os.path.isfile(p)}
    parent = os.path.dirname(entry)
    os.makedirs(parent, exist_ok=True)
    tmp = tempfile.mkdtemp(dir=parent, prefix=".tmp-")
    try:
        for i, path in enumerate(outputs):
            with open(path, encoding="utf-8") as f:
                text = roots.out(f.read())
            with open(os.path.join(tmp, "out%d" % i), "w", encoding="utf-8") as f:
                f.write(text)
        with open(os.path.join(tmp, "manifest.json"), "w", encoding="utf-8") as f:
            json.dump({"files": files}, f)
        if os.path.isdir(entry):
            shutil.rmtree(entry, ignore_errors=True)
        os.rename(tmp, entry)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    if random.random() < 0.01:
        prune(os.path.dirname(parent))


def prune(folder):
    """Drops the entries no build has used for a month."""
    limit = time.time() - KEEP_DAYS * 86400
    for shard in os.listdir(folder):
        shard_path = os.path.join(folder, shard)
        if not os.path.isdir(shard_path):
            continue
        for name in os.listdir(shard_path):
            path = os.path.join(shard_path, name)
            try:
                if os.stat(path).st_mtime < limit:
                    shutil.rmtree(path, ignore_errors=True)
            except OSError:
                pass


if __name__ == "__main__":
    sys.exit(main())
