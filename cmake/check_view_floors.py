#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Refuses a use that runs from a view module to one it may not use.

The interface is built as QML modules on floors (cmake/VelqViewModules.cmake): a module may
use itself and the modules it depends on, each on a lower floor; nothing on its own floor
or above. The compiler already refuses an upward #include by its bare name (each module's
include folders are its own and those of its dependencies); this check refuses what the
compiler and QML's byte code compiler do not see:
  - a QML import of a VELQ module the module does not depend on;
  - a QML file naming a type (file or C++ element) of such a module, with or without import;
  - a C++ include of another module's header by its path ("views/shell/X.h") or bare name.

Usage: check_view_floors.py <registry.json> <module target> [<stamp file>]
The registry is written by CMake: every view module with its URI, floor, folders, files and
the modules it may use. Prints one line per refused use and exits 1 when there is any.
"""
import json
import os
import re
import sys

TYPE_USE = [
    re.compile(r'\b([A-Z]\w*)\s*\{'),                # an object: Name { ... }
    re.compile(r'\bproperty\s+(?:list<)?([A-Z]\w*)\b'),  # a property's type
    re.compile(r'\b([A-Z]\w*)\.[A-Za-z_]'),           # a singleton's or an enumeration's member
    re.compile(r'"([A-Z]\w*)\.qml"'),                # a file named for a loader
    re.compile(r'\bas\s+([A-Z]\w*)\b'),              # a cast
]
IMPORT = re.compile(r'^\s*import\s+(VELQ(?:\.[A-Za-z]\w*)*)\b', re.M)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ELEMENT = re.compile(r'class\s+(\w+)[^;{]*\{[^}]*?QML_(?:NAMED_)?ELEMENT', re.S)


def strip_qml_comments(text):
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    return re.sub(r'//[^\n]*', '', text)


def read(path):
    with open(path, encoding='utf-8') as f:
        return f.read()


def main():
    registry_path, name = sys.argv[1], sys.argv[2]
    stamp = sys.argv[3] if len(sys.argv) > 3 else None
    modules = json.loads(read(registry_path))
    if name not in modules:
        print(f'check_view_floors: {name} is not a view module')
        return 1
    me = modules[name]
    allowed = set(me['uses']) | {name}
    uri_owner = {m['uri']: n for n, m in modules.items()}

    # Which module each QML type name and each header belongs to.
    type_owner, header_owner = {}, {}
    for n, m in modules.items():
        for path in m['files']:
            base = os.path.basename(path)
            if base.endswith('.qml'):
                type_owner.setdefault(base[:-4], set()).add(n)
            elif base.endswith('.h'):
                header_owner.setdefault(base, set()).add(n)
                for cls in ELEMENT.findall(read(path)):
                    type_owner.setdefault(cls, set()).add(n)

    def foreign(owners):
        """The modules of a name that this module may not use; none when it is its own or
        when any of its owners is one it may use."""
        if not owners or owners & allowed:
            return set()
        return owners

    problems = []
    for path in me['files']:
        rel = os.path.relpath(path, me['source_root'])
        text = read(path)
        if path.endswith('.qml'):
            code = strip_qml_comments(text)
            for uri in IMPORT.findall(code):
                owner = uri_owner.get(uri)
                if owner is None:
                    problems.append(f'{rel}: imports {uri}, which is no view module')
                elif owner not in allowed:
                    problems.append(f'{rel}: imports {describe(modules, owner)}, '
                                    f'which {describe(modules, name)} may not use')
            seen = set()
            for pattern in TYPE_USE:
                for type_name in pattern.findall(code):
                    bad = foreign(type_owner.get(type_name))
                    if bad and type_name not in seen:
                        seen.add(type_name)
                        owners = ', '.join(describe(modules, o) for o in sorted(bad))
                        problems.append(f'{rel}: uses {type_name} of {owners}, '
                                        f'which {describe(modules, name)} may not use')
        else:
            for inc in INCLUDE.findall(text):
                if inc.startswith('views/'):
                    folder = inc.split('/')[1]
                    owners = {n for n, m in modules.items()
                              if any(os.path.basename(f) == folder for f in m['folders'])}
                    if foreign(owners):
                        problems.append(f'{rel}: includes {inc} of {describe(modules, sorted(owners)[0])}, '
                                        f'which {describe(modules, name)} may not use')
                elif '/' not in inc:
                    bad = foreign(header_owner.get(inc))
                    if bad:
                        problems.append(f'{rel}: includes {inc} of {describe(modules, sorted(bad)[0])}, '
                                        f'which {describe(modules, name)} may not use')
    for line in problems:
        print(f'view floors: {line}')
    if problems:
        uses = ', '.join(describe(modules, u) for u in sorted(me['uses']))
        print(f'view floors: {describe(modules, name)} may use '
              + (f'only {uses}' if uses else 'no other view module')
              + ' (cmake/VelqViewModules.cmake, CONTRIBUTING.md)')
        return 1
    if stamp:
        os.makedirs(os.path.dirname(stamp), exist_ok=True)
        with open(stamp, 'w', encoding='utf-8') as f:
            f.write('ok\n')
    return 0


def describe(modules, name):
    m = modules[name]
    return f"{m['uri']} (floor {m['floor']})"


if __name__ == '__main__':
    sys.exit(main())
