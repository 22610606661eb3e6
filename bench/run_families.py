#!/usr/bin/env python3
"""Whole-run benchmark: tolvane on fixed families of inputs, against cat.

Generates every input deterministically into a temporary directory, runs
tolvane on each, and prints a table of output size, states, wall times and
peak memory, with the targets marked PASS or FAIL. Progress goes to stderr,
the table to stdout. Standard library only.

    bench/run_families.py [BINARY] [--runs N] [--quick]
"""

import argparse
import fcntl
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

CHUNK = 1 << 20
STATE_MARK = b"\nNodes visited: "
RATIO = 4.26
# A saved trace needs this much room to spare; below it the cat comparisons
# of a family are skipped rather than filling the disk.
SPARE_BYTES = 4 << 30
MINISAT = "minisat"
PR_SET_CHILD_SUBREAPER = 36
F_SETPIPE_SZ = 1031
# tolvane widens a pipe on its standard output to this size; cat is also
# timed through a pipe widened alike, for a comparison on equal terms.
WIDE_PIPE = 1 << 20

# The seed giving the longest trace among those tried with the generator
# below (40 vars: seeds 0-200, 3.9 MB; 60 vars: 0-1000, 33.6 MB; 80 vars:
# 0-400, 141.6 MB). At this ratio the 40 and 60 variable sets cannot reach
# 50 MB; see README.md.
RANDOM_SEEDS = {40: 191, 60: 337, 80: 221}


# ---------------------------------------------------------------------------
# Inputs


class SplitMix64:
    """A small generator whose sequence never depends on the Python version."""

    MASK = (1 << 64) - 1

    def __init__(self, seed):
        self.state = seed & self.MASK

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & self.MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & self.MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & self.MASK
        return z ^ (z >> 31)

    def below(self, n):
        """A number in 0..n-1, without modulo bias."""
        limit = (1 << 64) - (1 << 64) % n
        while True:
            x = self.next()
            if x < limit:
                return x % n


def random_3sat_lines(variables, clauses, seed):
    """Clause lines of three distinct variables with random signs."""
    rng = SplitMix64(seed)
    for _ in range(clauses):
        picked = []
        while len(picked) < 3:
            v = rng.below(variables) + 1
            if v not in picked:
                picked.append(v)
        signs = rng.next()
        yield "%s%d %s%d %s%d 0\n" % (
            "-" if signs & 1 else "", picked[0],
            "-" if signs & 2 else "", picked[1],
            "-" if signs & 4 else "", picked[2])


def write_single_clause(path, n):
    with open(path, "w") as f:
        f.write("p cnf %d 1\n" % n)
        f.write(" ".join(str(i) for i in range(1, n + 1)) + " 0\n")


def write_chain(path, n):
    with open(path, "w") as f:
        f.write("p cnf %d %d\n1 0\n" % (n, n))
        f.writelines("-%d %d 0\n" % (i - 1, i) for i in range(2, n + 1))


def write_random_3sat(path, variables, seed):
    clauses = round(RATIO * variables)
    with open(path, "w") as f:
        f.write("p cnf %d %d\n" % (variables, clauses))
        f.writelines(random_3sat_lines(variables, clauses, seed))


def write_root_only(path, variables, clauses, seed):
    """A big random 3-SAT file closed by an empty clause: the run reads it,
    prints the root block and stops at the conflict."""
    with open(path, "w") as f:
        f.write("p cnf %d %d\n" % (variables, clauses + 1))
        lines = random_3sat_lines(variables, clauses, seed)
        while True:
            block = "".join(line for _, line in zip(range(65536), lines))
            if not block:
                break
            f.write(block)
        f.write("0\n")


class Family:
    def __init__(self, name, group, size, writer, minisat=False):
        self.name = name
        self.group = group  # families of one group are compared across sizes
        self.size = size
        self.writer = writer
        self.minisat = minisat
        self.result = {}


def families(quick):
    small, large = (500, 1000) if quick else (2500, 5000)
    out = []
    for n in (small, large):
        out.append(Family("single clause %d" % n, "single", n, lambda p, n=n: write_single_clause(p, n)))
    for n in (small, large):
        out.append(Family("chain %d" % n, "chain", n, lambda p, n=n: write_chain(p, n)))
    for v in ((40,) if quick else (40, 60, 80)):
        seed = RANDOM_SEEDS[v]
        out.append(Family("random 3-SAT %d vars (seed %d)" % (v, seed), "random", v,
                          lambda p, v=v, seed=seed: write_random_3sat(p, v, seed)))
    big_vars, big_clauses = (100000, 420000) if quick else (1000000, 4200000)
    out.append(Family("root only %dk vars %.1fM clauses" % (big_vars // 1000, big_clauses / 1e6), "root",
                      big_vars, lambda p: write_root_only(p, big_vars, big_clauses, 7), minisat=True))
    return out


# ---------------------------------------------------------------------------
# Measurements


def progress(message):
    print(message, file=sys.stderr, flush=True)


def save_trace(binary, cnf, trace):
    """Runs tolvane once, streaming its output into `trace` while counting
    bytes and states; returns (bytes, states)."""
    total = 0
    states = 0
    carry = b"\n"  # the first line counts as a line start too
    with open(trace, "wb") as out:
        proc = subprocess.Popen([binary, cnf], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
        while True:
            chunk = proc.stdout.read(CHUNK)
            if not chunk:
                break
            out.write(chunk)
            total += len(chunk)
            window = carry + chunk
            states += window.count(STATE_MARK)
            carry = window[-(len(STATE_MARK) - 1):]
        proc.stdout.close()
        if proc.wait() != 0:
            raise RuntimeError("%s %s exited with status %d" % (binary, cnf, proc.returncode))
    return total, states


def count_trace(binary, cnf):
    """The same count without keeping the output (no room to save it)."""
    return save_trace(binary, cnf, os.devnull)


def become_subreaper():
    """Makes this process adopt its orphaned descendants, so that it can
    wait for a grandchild; False where the system does not allow it."""
    try:
        import ctypes
        libc = ctypes.CDLL(None, use_errno=True)
        return libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0
    except (OSError, AttributeError):
        return False


def start(command, stdout):
    """Starts `command` and returns (pid, stdout pipe or None).

    A child forked from this script would count the script's own memory in
    its ru_maxrss (a process keeps its peak across exec), and Python alone
    outweighs a small run. So, where this script is a subreaper, a small
    shell starts the command in the background and exits: the command, forked
    from the shell, is adopted by this script, which then waits for it."""
    if not SUBREAPER:
        proc = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=stdout)
        proc.returncode = 0  # waited for with os.wait4 by the caller
        return proc.pid, proc.stdout
    r, w = os.pipe()
    script = '"$@" </dev/null %d>&- & echo $! >&%d' % (w, w)
    launcher = subprocess.Popen(["/bin/sh", "-c", script, "sh"] + command,
                                stdin=subprocess.DEVNULL, stdout=stdout, pass_fds=(w,))
    os.close(w)
    with os.fdopen(r) as f:
        pid = int(f.read())
    check_status(["/bin/sh", "-c", script], launcher.wait())
    return pid, launcher.stdout


def finish(command, pid, expected=0):
    """Waits for `command` started by `start`; returns its peak memory in KiB."""
    _, status, usage = os.wait4(pid, 0)
    check_status(command, os.waitstatus_to_exitcode(status), expected)
    return usage.ru_maxrss


def run_into_pipe(producer, widen=False):
    """Wall time of `producer | cat >/dev/null`, and the producer's peak
    resident memory in KiB; with `widen`, the pipe is widened to WIDE_PIPE
    bytes as soon as it exists."""
    begin = time.perf_counter()
    pid, pipe = start(producer, subprocess.PIPE)
    if widen:
        try:
            fcntl.fcntl(pipe.fileno(), F_SETPIPE_SZ, WIDE_PIPE)
        except OSError:
            pass
    sink = subprocess.Popen(["cat"], stdin=pipe, stdout=subprocess.DEVNULL)
    pipe.close()
    rss = finish(producer, pid)
    check_status(["cat"], sink.wait())
    return time.perf_counter() - begin, rss


def run_into_null(command, expected=0):
    """Wall time of `command >/dev/null`, and its peak memory in KiB."""
    begin = time.perf_counter()
    pid, _ = start(command, subprocess.DEVNULL)
    rss = finish(command, pid, expected)
    return time.perf_counter() - begin, rss


def check_status(command, status, expected=0):
    if status != expected:
        raise RuntimeError("%s exited with status %d" % (" ".join(command), status))


def measure_family(family, binary, workdir, runs, minisat):
    cnf = os.path.join(workdir, "input.cnf")
    trace = os.path.join(workdir, "trace.out")
    progress("[%s] generating" % family.name)
    family.writer(cnf)
    r = family.result
    r["input_bytes"] = os.path.getsize(cnf)
    saved = shutil.disk_usage(workdir).free >= SPARE_BYTES
    try:
        progress("[%s] counting the trace" % family.name)
        if saved:
            r["bytes"], r["states"] = save_trace(binary, cnf, trace)
            subprocess.run(["cat", trace], stdout=subprocess.DEVNULL, check=True)  # into the cache
        else:
            progress("[%s] less than %d GiB free: cat comparisons skipped" % (family.name, SPARE_BYTES >> 30))
            r["bytes"], r["states"] = count_trace(binary, cnf)
        series = {key: [] for key in ("pipe", "cat_pipe", "cat_wide", "null", "cat_null", "rss", "minisat")}
        for i in range(runs):
            progress("[%s] run %d of %d" % (family.name, i + 1, runs))
            elapsed, rss = run_into_pipe([binary, cnf])
            series["pipe"].append(elapsed)
            series["rss"].append(rss)
            series["null"].append(run_into_null([binary, cnf])[0])
            if saved:
                series["cat_pipe"].append(run_into_pipe(["cat", trace])[0])
                series["cat_wide"].append(run_into_pipe(["cat", trace], widen=True)[0])
                series["cat_null"].append(run_into_null(["cat", trace])[0])
            if family.minisat and minisat:
                # It stops right after parsing (the empty clause makes the
                # set unsatisfiable) and says so with status 20.
                series["minisat"].append(run_into_null([minisat, "-no-pre", cnf], expected=20)[0])
        for key, values in series.items():
            if values:
                r[key] = statistics.median(values)
    finally:
        for path in (cnf, trace):
            if os.path.exists(path):
                os.remove(path)


# ---------------------------------------------------------------------------
# Reference reader


def find_minisat(allow_install):
    """The path of minisat, installing Debian's package when it is missing
    and this process may; None when it stays unavailable."""
    found = shutil.which(MINISAT)
    if found or not allow_install:
        return found
    if os.geteuid() != 0 or not shutil.which("apt-get"):
        return None
    progress("minisat missing: installing Debian's package (a reference for this benchmark only)")
    quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    if subprocess.run(["apt-get", "install", "-y", MINISAT], env=env, **quiet).returncode != 0:
        subprocess.run(["apt-get", "update"], env=env, **quiet)
        subprocess.run(["apt-get", "install", "-y", MINISAT], env=env, **quiet)
    return shutil.which(MINISAT)


# ---------------------------------------------------------------------------
# Report


def machine_lines(binary, runs):
    model = "unknown"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    uname = platform.uname()
    return [
        "machine: nproc %d, CPU %s" % (len(os.sched_getaffinity(0)), model),
        "kernel:  %s %s %s" % (uname.system, uname.release, uname.version),
        "binary:  %s" % os.path.abspath(binary),
        "runs:    %d (medians); load average %s at start" % (runs, " ".join("%.2f" % x for x in os.getloadavg())),
        "memory:  peak resident set of tolvane alone" if SUBREAPER
        else "memory:  peak resident set, counting this script's own (no subreaper here)",
    ]


def fmt_bytes(n):
    for unit, size in (("GB", 1e9), ("MB", 1e6), ("kB", 1e3)):
        if n >= size:
            return "%.2f %s" % (n / size, unit)
    return "%d B" % n


def fmt(value, pattern):
    return "-" if value is None else pattern % value


def ratio(a, b):
    return a / b if a is not None and b else None


def table(rows, headers):
    widths = [max(len(str(x)) for x in column) for column in zip(headers, *rows)]
    lines = ["  ".join(str(h).ljust(w) for h, w in zip(headers, widths))]
    lines.append("  ".join("-" * w for w in widths))
    for row in rows:
        cells = [str(row[0]).ljust(widths[0])] + [str(c).rjust(w) for c, w in zip(row[1:], widths[1:])]
        lines.append("  ".join(cells))
    return lines


def family_rows(fams):
    rows = []
    for f in fams:
        r = f.result
        rows.append([
            f.name, fmt_bytes(r["input_bytes"]), fmt_bytes(r["bytes"]), r["states"],
            fmt(r.get("pipe"), "%.3f"), fmt(r.get("cat_pipe"), "%.3f"), fmt(ratio(r.get("pipe"), r.get("cat_pipe")), "%.2f"),
            fmt(r.get("cat_wide"), "%.3f"), fmt(ratio(r.get("pipe"), r.get("cat_wide")), "%.2f"),
            fmt(r.get("null"), "%.3f"), fmt(r.get("cat_null"), "%.3f"), fmt(ratio(r.get("null"), r.get("cat_null")), "%.2f"),
            "%.1f" % (r["rss"] / 1024),
        ])
    headers = ["family", "input", "output", "states", "tolvane|cat s", "cat|cat s", "ratio",
               "cat|cat 1MiB s", "ratio", "tolvane>null s", "cat>null s", "ratio", "peak MiB"]
    return table(rows, headers)


def mark(ok):
    return "PASS" if ok else "FAIL"


def target_rows(fams):
    rows = []
    for f in fams:
        r = f.result
        if f.group == "root" or r.get("cat_pipe") is None:
            continue
        pipe, null = r["pipe"] / r["cat_pipe"], r["null"] / r["cat_null"]
        rows.append(["%s: tolvane|cat / cat|cat" % f.name, "%.2f" % pipe, "<= 1.3", mark(pipe <= 1.3)])
        rows.append(["%s: tolvane>null / cat>null" % f.name, "%.2f" % null, "<= 6", mark(null <= 6)])
    for group in ("single", "chain"):
        members = sorted((f for f in fams if f.group == group), key=lambda f: f.size)
        small, large = members[0], members[-1]
        per_byte = [f.result["null"] / f.result["bytes"] * 1e9 for f in (small, large)]
        for f, ns in zip((small, large), per_byte):
            rows.append(["%s: time per output byte (to /dev/null)" % f.name, "%.3f ns" % ns, "", ""])
        growth = per_byte[1] / per_byte[0]
        rows.append(["%s: per-byte time %d/%d" % (group, large.size, small.size), "%.3f" % growth,
                     "<= 1.25", mark(growth <= 1.25)])
        memory = large.result["rss"] / small.result["rss"]
        rows.append(["%s: peak memory %d/%d" % (group, large.size, small.size), "%.3f" % memory,
                     "<= 1.3", mark(memory <= 1.3)])
        if group == "single":
            mib = large.result["rss"] / 1024
            rows.append(["%s: peak memory" % large.name, "%.1f MiB" % mib, "<= 32 MiB", mark(mib <= 32)])
    root = next(f for f in fams if f.group == "root")
    if root.result.get("minisat") is not None:
        t, m = root.result["null"], root.result["minisat"]
        rows.append(["%s: tolvane>null vs minisat -no-pre" % root.name, "%.3f s vs %.3f s" % (t, m), "", ""])
        rows.append(["%s: tolvane/minisat" % root.name, "%.3f" % (t / m), "<= 0.5", mark(t / m <= 0.5)])
    else:
        rows.append(["%s: tolvane/minisat" % root.name, "minisat unavailable", "<= 0.5", "SKIP"])
    return table(rows, ["figure", "value", "target", ""])


SUBREAPER = False


def main():
    global SUBREAPER
    parser = argparse.ArgumentParser(description="Time tolvane on fixed input families against cat.")
    parser.add_argument("binary", nargs="?", default="build/tolvane", help="the tolvane binary (default build/tolvane)")
    parser.add_argument("--runs", type=int, default=5, help="timed runs per family; medians are reported (default 5)")
    parser.add_argument("--quick", action="store_true",
                        help="small families only, for a smoke test (under a minute; never installs minisat)")
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("--runs must be at least 1")
    if not os.access(args.binary, os.X_OK):
        parser.error("no executable tolvane at %s" % args.binary)
    binary = os.path.abspath(args.binary)
    SUBREAPER = become_subreaper()
    minisat = find_minisat(allow_install=not args.quick)
    fams = families(args.quick)
    workdir = tempfile.mkdtemp(prefix="tolvane-bench-")
    try:
        progress("working in %s (%s free)" % (workdir, fmt_bytes(shutil.disk_usage(workdir).free)))
        header = machine_lines(binary, args.runs)
        for f in fams:
            measure_family(f, binary, workdir, args.runs, minisat)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    lines = header + [""] + family_rows(fams) + [""] + target_rows(fams)
    print("\n".join(lines))


if __name__ == "__main__":
    main()
