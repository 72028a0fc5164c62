#!/usr/bin/env python3
"""Checks an exported audit log of a Belmor Lottery project (JSON Lines).

Usage: verify_audit.py FILE

Every line is one entry: {"hash":"<sha256 hex>",<the entry's fields>}. The checks, in order:
  - the hash is the SHA-256 of the entry's own text ("{" followed by the line after the hash field);
  - the entries are numbered 1, 2, 3 ... and each holds the hash of the entry before it in "prev"
    (64 zeros for the first);
  - a draw's pool is sorted, its size and SHA-256 fingerprint match, and its winners are distinct
    numbers of that pool;
  - nobody wins twice unless a restart entry lies between the two draws.
One line is printed per entry; the first broken link stops the check with exit status 1, naming the
entry. Only the standard library is used.
"""

import hashlib
import json
import re
import sys

DRAW_KINDS = ("formal", "temporary", "supplementary")
PREFIX = re.compile(r'^\{"hash":"([0-9a-f]{64})",')
ZERO = "0" * 64


class Broken(Exception):
    pass


def pool_fingerprint(pool):
    return hashlib.sha256("".join(n + "\n" for n in pool).encode("utf-8")).hexdigest()


def check(lines, out):
    prev_hash = ZERO
    won = {}  # number -> entry where it won since the last restart
    draws = 0
    position = 0
    for lineno, raw in enumerate(lines, 1):
        line = raw.rstrip("\r\n")
        if not line:
            continue
        position += 1
        where = "line %d" % lineno
        m = PREFIX.match(line)
        if not m:
            raise Broken("%s: not an audit entry (no leading hash)" % where)
        try:
            entry = json.loads(line)
        except ValueError as e:
            raise Broken("%s: not valid JSON (%s)" % (where, e))
        seq = entry.get("seq")
        where = "entry %s (line %d)" % (seq, lineno)
        body = "{" + line[m.end():]
        if hashlib.sha256(body.encode("utf-8")).hexdigest() != m.group(1):
            raise Broken("%s: its content does not match its hash (altered)" % where)
        if seq != position:
            raise Broken("%s: expected entry %d here (entry missing or out of order)" % (where, position))
        if entry.get("prev") != prev_hash:
            raise Broken("%s: does not chain to the entry before it (entry removed, reordered or replaced)" % where)
        prev_hash = m.group(1)

        kind = entry.get("kind")
        if kind == "restart":
            won.clear()
            out("%s: restart by %s at %s" % (where, entry.get("operator"), entry.get("time")))
            continue
        if kind == "invalidate":
            out("%s: %s invalidated by %s at %s" % (where, " ".join(entry.get("winners", [])),
                                                     entry.get("operator"), entry.get("time")))
            continue
        if kind in ("list", "prizes"):
            out("%s: %s changed by %s at %s; now %s participants (%s), %s prizes (%s)"
                % (where, "participant list" if kind == "list" else "prizes", entry.get("operator"),
                   entry.get("time"), entry.get("list_size"), str(entry.get("list_sha256"))[:16],
                   entry.get("prizes_size"), str(entry.get("prizes_sha256"))[:16]))
            continue
        if kind not in DRAW_KINDS:
            raise Broken("%s: unknown kind %r" % (where, kind))

        pool = entry.get("pool")
        winners = entry.get("winners")
        if not isinstance(pool, list) or not isinstance(winners, list):
            raise Broken("%s: a draw without its pool or winners" % where)
        if pool != sorted(pool, key=lambda n: n.encode("utf-8")):
            raise Broken("%s: the pool is not in sorted order" % where)
        if len(pool) != entry.get("pool_size"):
            raise Broken("%s: the pool holds %d numbers, the entry says %s" % (where, len(pool), entry.get("pool_size")))
        if pool_fingerprint(pool) != entry.get("pool_sha256"):
            raise Broken("%s: the pool does not match its fingerprint" % where)
        members = set(pool)
        if len(members) != len(pool):
            raise Broken("%s: a number is in the pool twice" % where)
        seen = set()
        for w in winners:
            if w not in members:
                raise Broken("%s: winner %s was not in the pool of this draw" % (where, w))
            if w in seen:
                raise Broken("%s: winner %s is drawn twice in this draw" % (where, w))
            seen.add(w)
            if w in won:
                raise Broken("%s: winner %s already won in entry %s with no restart between" % (where, w, won[w]))
        for w in winners:
            won[w] = seq
        draws += 1
        out("%s: %s draw %s of %s %s by %s at %s: %d winner(s) from a pool of %d (%s): %s"
            % (where, kind, entry.get("draw"), entry.get("prize"), entry.get("level"), entry.get("operator"),
               entry.get("time"), len(winners), len(pool), entry.get("pool_sha256")[:16], " ".join(winners)))
    return prev_hash, draws


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: verify_audit.py FILE\n")
        return 2
    try:
        with open(argv[1], encoding="utf-8", newline="") as f:
            lines = f.read().split("\n")
    except (OSError, UnicodeDecodeError) as e:
        sys.stderr.write("cannot read %s: %s\n" % (argv[1], e))
        return 2
    if lines and lines[-1] == "":
        lines.pop()

    def out(text):
        sys.stdout.write(text + "\n")

    try:
        head, draws = check(lines, out)
    except Broken as e:
        out("BROKEN at %s" % e)
        return 1
    out("OK: %d entries, %d draws; the chain ends in %s" % (len([l for l in lines if l]), draws, head))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
