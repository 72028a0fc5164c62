#!/usr/bin/env python3
"""Checks an exported audit log of a Belmor Lottery project (JSON Lines).

Usage: verify_audit.py [--head HASH] [--entries N] FILE

--head gives the chain's head as it was noted when the draws ended (shown on the board after
every recorded stop and written into each draw's winners file: the entry number and the first
characters of its hash, "12:3fa09c1b" or the whole hash); --entries the number of entries
expected. Without them the check proves only that the file agrees with itself: a log cut short,
or rewritten with every hash computed again, is found only against a head noted elsewhere.

Every line is one entry: {"hash":"<sha256 hex>",<the entry's fields>}, or a pool: a draw's entry
names its pool by size and fingerprint ("pool_size", "pool_sha256"), and the pool itself comes on
a line of its own before the first entry that names it, either whole,
{"pool_sha256":"<hex>","pool":[numbers]}, or as the numbers removed from and added to a pool given
before it, {"pool_sha256":"<hex>","base":"<hex>","removed":[...],"added":[...]}. (Logs of
earlier versions hold the pool in the entry itself, as "pool".) The checks, in order:
  - the hash is the SHA-256 of the entry's own text ("{" followed by the line after the hash field);
  - the entries are numbered 1, 2, 3 ... and each holds the hash of the entry before it in "prev"
    (64 zeros for the first);
  - a pool line's numbers (its base's, less those removed, with those added) match its
    fingerprint, and its base came before it;
  - a draw's pool is given, sorted, its size and SHA-256 fingerprint match, and its winners are
    distinct numbers of that pool;
  - nobody wins twice unless a restart entry lies between the two draws;
  - each prize's draw numbers are distinct and rising, and its winners never exceed its quantity
    (a draw entry gives the prize's quantity and the winners drawn before it); a restart starts
    every prize again;
  - every entry names the same project identity ("project_uid"), so two projects that had the
    same id never share a chain; nothing follows an entry that logs the project's deletion;
  - the log is not empty, and it ends at the head and the number of entries given.
One line is printed per entry; the first broken link stops the check with exit status 1, naming the
entry. Only the standard library is used.

The verifiable mode. A "commit" entry holds seed_sha256, the SHA-256 (hex) of a secret 32-byte
seed, with the fingerprints of the participant list and the prizes at that moment. Every draw
made under it carries the same seed_sha256 and "round", the number of restart entries before it.
Its winners were computed, not chosen, as follows; a "reveal" entry later gives the seed (hex), and
this script then computes every such draw again and stops at the first one whose winners differ.

  identity = the UTF-8 bytes of each of these, each followed by one zero byte:
             "belmor-draw-1", project, prize, draw (decimal), round (decimal), pool_sha256 (hex)
  block(n) = HMAC-SHA256(key = seed, message = identity + n as 8 bytes big-endian), n = 0, 1, 2 ...
  words    = block(0)[0:8], block(0)[8:16], block(0)[16:24], block(0)[24:32], block(1)[0:8], ...
             each read as an unsigned 64-bit big-endian integer
  index(N) = the next word w with w <= LIMIT, where M = 2**64 - 1 and LIMIT = M - ((M % N) + 1) % N
             (every larger word is skipped, so that each of the N results is equally likely); w % N
  winners  = with N the pool's size, index(N) repeated until it gives a position not yet taken;
             the number at that position of the entry's pool (sorted by UTF-8 bytes) wins, in the
             order drawn, as many times as the entry has winners.

What this proves: the winners follow from a seed fixed (committed) before the draws and from the
pool each draw records, so they were not picked by hand. What it does not prove: the operator
knows the seed, and could have changed the list or the prizes after the commitment to steer the
result; every such change is an entry of its own, which is why the audience keeps a photograph
of the commitment and should see a new one after any change.
"""

import hashlib
import hmac
import json
import re
import sys

DRAW_KINDS = ("formal", "temporary", "supplementary")
PREFIX = re.compile(r'^\{"hash":"([0-9a-f]{64})",')
POOL_PREFIX = re.compile(r'^\{"pool_sha256":"([0-9a-f]{64})",')
ZERO = "0" * 64


class Broken(Exception):
    pass


def pool_fingerprint(pool):
    return hashlib.sha256("".join(n + "\n" for n in pool).encode("utf-8")).hexdigest()


MAX64 = 2 ** 64 - 1


def draw_identity(project, prize, draw, rnd, pool_sha256):
    return b"".join(str(part).encode("utf-8") + b"\0"
                    for part in ("belmor-draw-1", project, prize, draw, rnd, pool_sha256))


def words(seed, identity):
    n = 0
    while True:
        block = hmac.new(seed, identity + n.to_bytes(8, "big"), hashlib.sha256).digest()
        for i in range(0, 32, 8):
            yield int.from_bytes(block[i:i + 8], "big")
        n += 1


def seeded_winners(seed, entry):
    """The winners the seed gives for a draw entry of the verifiable mode."""
    pool = entry["pool"]
    stream = words(seed, draw_identity(entry["project"], entry["prize"], entry["draw"], entry["round"],
                                       entry["pool_sha256"]))
    size = len(pool)
    limit = MAX64 - ((MAX64 % size) + 1) % size

    def index():
        while True:
            w = next(stream)
            if w <= limit:
                return w % size

    taken = set()
    winners = []
    for _ in range(min(len(entry["winners"]), size)):
        i = index()
        while i in taken:
            i = index()
        taken.add(i)
        winners.append(pool[i])
    return winners


def utf8_sorted(numbers):
    return sorted(numbers, key=lambda n: n.encode("utf-8"))


def read_pool(line, where, pools):
    """Takes a pool line into `pools` (fingerprint -> sorted numbers) once it adds up."""
    try:
        given = json.loads(line)
    except ValueError as e:
        raise Broken("%s: not valid JSON (%s)" % (where, e))
    sha = given.get("pool_sha256")
    if "pool" in given:
        pool = given.get("pool")
        if not isinstance(pool, list) or not all(isinstance(n, str) for n in pool):
            raise Broken("%s: a pool that is not a list of numbers" % where)
    else:
        base = pools.get(given.get("base"))
        removed, added = given.get("removed"), given.get("added")
        if base is None:
            raise Broken("%s: pool %s is given against a pool not given before it" % (where, sha[:16]))
        if not isinstance(removed, list) or not isinstance(added, list):
            raise Broken("%s: pool %s without the numbers removed and added" % (where, sha[:16]))
        gone = set(removed)
        pool = utf8_sorted([n for n in base if n not in gone] + added)
    if pool != utf8_sorted(pool):
        raise Broken("%s: the pool is not in sorted order" % where)
    if pool_fingerprint(pool) != sha:
        raise Broken("%s: the pool does not match its fingerprint %s" % (where, sha[:16]))
    pools[sha] = pool


def check(lines, out):
    prev_hash = ZERO
    pools = {}  # fingerprint -> pool, from the pool lines read so far
    prizes = {}  # prize -> [last draw number, winners so far] since the last restart
    identity = None
    deleted = None
    won = {}  # number -> entry where it won since the last restart
    draws = 0
    position = 0
    restarts = 0
    commitment = None  # seed_sha256 of the commitment in force
    pending = []       # (where, entry) of the draws made under it
    for lineno, raw in enumerate(lines, 1):
        line = raw.rstrip("\r\n")
        if not line:
            continue
        where = "line %d" % lineno
        if POOL_PREFIX.match(line):
            read_pool(line, where, pools)
            continue
        position += 1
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
        if deleted is not None:
            raise Broken("%s: follows the deletion of the project in %s" % (where, deleted))
        uid = entry.get("project_uid")
        if position == 1:
            identity = uid
        elif uid != identity:
            raise Broken("%s: belongs to project identity %s, the chain to %s (two projects mixed)"
                         % (where, uid, identity))

        kind = entry.get("kind")
        if kind == "delete":
            deleted = where
            out("%s: project %s deleted by %s at %s" % (where, entry.get("project"), entry.get("operator"),
                                                        entry.get("time")))
            continue
        if kind in ("temporary_prize", "supplementary_prize", "prize_order"):
            out("%s: %s by %s at %s: %s %s" % (where, kind.replace("_", " "), entry.get("operator"),
                                                entry.get("time"), entry.get("prize"), entry.get("level")))
            continue
        if kind == "restart":
            prizes.clear()
            won.clear()
            restarts += 1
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
        if kind == "commit":
            if commitment is not None:
                raise Broken("%s: a new commitment while %s... is not yet revealed" % (where, commitment[:16]))
            commitment = entry.get("seed_sha256")
            if not isinstance(commitment, str) or not re.fullmatch(r"[0-9a-f]{64}", commitment):
                raise Broken("%s: a commitment without a seed hash" % where)
            out("%s: verifiable mode on by %s at %s; seed commitment %s; %s participants (%s), %s prizes (%s)"
                % (where, entry.get("operator"), entry.get("time"), commitment, entry.get("list_size"),
                   str(entry.get("list_sha256"))[:16], entry.get("prizes_size"), str(entry.get("prizes_sha256"))[:16]))
            continue
        if kind == "reveal":
            if commitment is None or entry.get("seed_sha256") != commitment:
                raise Broken("%s: reveals a seed for no commitment in force" % where)
            try:
                seed = bytes.fromhex(entry.get("seed", ""))
            except (TypeError, ValueError):
                raise Broken("%s: the seed is not hexadecimal" % where)
            if len(seed) != 32 or hashlib.sha256(seed).hexdigest() != commitment:
                raise Broken("%s: the revealed seed does not match the commitment %s" % (where, commitment))
            for draw_where, draw in pending:
                expected = seeded_winners(seed, draw)
                if expected != draw["winners"]:
                    raise Broken("%s: the seed gives the winners %s, the entry holds %s"
                                 % (draw_where, " ".join(expected), " ".join(draw["winners"])))
            out("%s: seed revealed by %s at %s; the winners of %d draw(s) recomputed exactly"
                % (where, entry.get("operator"), entry.get("time"), len(pending)))
            commitment = None
            pending = []
            continue
        if kind not in DRAW_KINDS:
            raise Broken("%s: unknown kind %r" % (where, kind))

        pool = entry.get("pool") if "pool" in entry else pools.get(entry.get("pool_sha256"))
        if pool is not None:
            entry["pool"] = pool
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
        prize = entry.get("prize")
        number = entry.get("draw")
        last, so_far = prizes.get(prize, (0, 0))
        if not isinstance(number, int) or number <= last:
            raise Broken("%s: draw %s of %s after its draw %d (a draw number repeated or out of order)"
                         % (where, number, prize, last))
        if "quantity" in entry:
            quantity, before = entry.get("quantity"), entry.get("drawn")
            if not isinstance(quantity, int) or not isinstance(before, int):
                raise Broken("%s: the prize's quantity or winners so far are not numbers" % where)
            if before < so_far:
                raise Broken("%s: says %d winner(s) of %s before it, the log holds %d (drawn from a stale count)"
                             % (where, before, prize, so_far))
            so_far = max(before, so_far)
            if so_far + len(winners) > quantity:
                raise Broken("%s: gives %s %d winner(s) for %d item(s)" % (where, prize, so_far + len(winners),
                                                                          quantity))
        prizes[prize] = (number, so_far + len(winners))
        if "seed_sha256" in entry:
            if commitment is None or entry["seed_sha256"] != commitment:
                raise Broken("%s: drawn under a commitment not in force" % where)
            if entry.get("round") != restarts:
                raise Broken("%s: the draw says %s restart(s) before it, the log holds %d"
                             % (where, entry.get("round"), restarts))
            if not isinstance(entry.get("draw"), int) or not pool:
                raise Broken("%s: a verifiable draw without its number or pool" % where)
            pending.append((where, entry))
        elif commitment is not None:
            raise Broken("%s: a draw without the seed while the verifiable mode is on" % where)
        draws += 1
        out("%s: %s draw %s of %s %s by %s at %s: %d winner(s) from a pool of %d (%s): %s"
            % (where, kind, entry.get("draw"), entry.get("prize"), entry.get("level"), entry.get("operator"),
               entry.get("time"), len(winners), len(pool), entry.get("pool_sha256")[:16], " ".join(winners)))
    if pending:
        out("note: %d draw(s) wait for the seed of commitment %s to be revealed" % (len(pending), commitment))
    return prev_hash, draws, position


USAGE = "usage: verify_audit.py [--head HASH] [--entries N] FILE\n"


def main(argv):
    head_wanted = None
    entries_wanted = None
    args = argv[1:]
    try:
        while len(args) > 1 and args[0] in ("--head", "--entries"):
            if args[0] == "--head":
                head_wanted = args[1].lower()
                if not re.fullmatch(r"([0-9]+:)?[0-9a-f]{8,64}", head_wanted):
                    raise ValueError(args[1])
            else:
                entries_wanted = int(args[1])
            args = args[2:]
    except ValueError:
        sys.stderr.write(USAGE)
        return 2
    if len(args) != 1:
        sys.stderr.write(USAGE)
        return 2
    try:
        with open(args[0], encoding="utf-8", newline="") as f:
            lines = f.read().split("\n")
    except (OSError, UnicodeDecodeError) as e:
        sys.stderr.write("cannot read %s: %s\n" % (args[0], e))
        return 2
    if lines and lines[-1] == "":
        lines.pop()

    def out(text):
        sys.stdout.write(text + "\n")

    try:
        head, draws, count = check(lines, out)
    except Broken as e:
        out("BROKEN at %s" % e)
        return 1
    if count == 0:
        out("BROKEN: the log is empty")
        return 1
    if entries_wanted is not None and count != entries_wanted:
        out("BROKEN: the log holds %d entries, %d expected (entries cut off or added)" % (count, entries_wanted))
        return 1
    if head_wanted is not None:
        number, _, prefix = head_wanted.rpartition(":")
        if (number and int(number) != count) or not head.startswith(prefix):
            out("BROKEN: the chain ends in %d:%s, the head noted is %s (the log was cut off or rewritten)"
                % (count, head, head_wanted))
            return 1
    out("OK: %d entries, %d draws; the chain ends in %d:%s" % (count, draws, count, head))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
