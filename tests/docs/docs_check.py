"""Checks of the documentation against the built programs.

  docs_check.py --source DIR --build DIR --pandoc PATH --scratch DIR CHECK

CHECK is one of
  man       the installed man pages render without warnings (man -l, groff -ww)
  options   every option a program's --help names is on its page, every option on the
            page is accepted by the program, and --help's usage lines name every option
            (with its placeholder) and operand of the page's SYNOPSIS
  examples  the ```sh blocks of the README and of every page run as written, each page
            from a fresh copy of the top directory with the installed programs on PATH;
            the README stays the door it is (at most README_MAX_LINES lines, its links
            to files that are there)
  pictures  tools/make_doc_pictures.sh makes the committed docs/*.svg byte for byte
Ends with 0 when the check passes, 1 when it fails, 77 when a tool it needs is missing.
"""

import argparse
import os
import pathlib
import re
import shutil
import subprocess
import sys

PROGRAMS = ["Tarvel", "Tarvel_core", "Tarvel_import", "Tarvel_plot", "Tarvel_network", "Tarvel_rundir"]
SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "EXIT STATUS", "MESSAGES", "EXAMPLES"]

# How each program answers an option it does not know (checked with a made-up option
# first, so that the check can fail): the driver takes any other argument for a run
# parameter file, the engine answers with an argument error.
UNKNOWN_ANSWER = {
    "Tarvel": "cannot open file '{option}'",
    "Tarvel_core": "argument error",
    "Tarvel_import": "unknown option '{option}'",
    "Tarvel_plot": "unknown option '{option}'",
    "Tarvel_network": "unknown option '{option}'",
    "Tarvel_rundir": "unknown option '{option}'",
}
# What a program needs beside an option to run at all (written into its scratch directory):
# the engine takes its options only before the two scene state files.
STATE = "7\n-3238.189186\n4747.472679\n4115.117812\n3.823143\n-2.608463\n6.017730\n"
OPERANDS = {"Tarvel_core": {"master.txt": STATE, "slave.txt": STATE.replace("-3238.189186", "-3238.482318")}}
# A value for each placeholder of the pages' OPTIONS sections.
VALUES = {"N": "100", "M": "500", "R": "0.5", "G": "0.5", "T": "30", "DIR": "out", "FILE": "some-file",
          "MMDD-MMDD": "0401-0930", "G0,GINF,TAU": "1,0.2,200", "REF": "20200105", "D:M": "46:400",
          "LIST": "A:B", "NAMES": "all", "PATTERN": "S1_{date}_ALL_F1",
          "MISSION": "ALOS-2", "DIRECTION": "D", "MODE": "WD1", "POL": "HH+HV", "TIME": "2014-08-01",
          "LON,LAT": "-111.46,23.21", "W,S,E,N": "-112,23,-111,24", "NAME": "stack", "SECONDS": "5"}
# The README is the project's door: what it leaves out lives under docs/.
README_MAX_LINES = 250
# Programs whose --help usage line is not held to the page's SYNOPSIS, and why.
USAGE_OWN_FORM = {"Tarvel_core": "the engine's usage line keeps its historic form; the text after it names the options"}
# What a program says of an option it knows but whose value it refuses.
REFUSED_VALUE = re.compile(r"invalid value|needs a value|argument error")

OPTION = re.compile(r"--[a-z][a-z-]*(?:=[a-z_]+)?")

failures = []


def fail(text):
    failures.append(text)
    print("FAIL:", text)


def env_without_preload():
    env = dict(os.environ)
    env.pop("LD_PRELOAD", None)
    return env


def install(build, prefix):
    if prefix.exists():
        shutil.rmtree(prefix)
    r = subprocess.run(["cmake", "--install", str(build), "--prefix", str(prefix)], capture_output=True,
                       text=True, env=env_without_preload())
    if r.returncode != 0:
        sys.exit("cmake --install failed:\n" + r.stdout + r.stderr)
    return prefix


def page_text(source, program):
    return (source / "docs" / f"{program}.md").read_text()


def section(markdown, name):
    """The text of a page's level-1 section."""
    m = re.search(r"^# " + re.escape(name) + r"\n(.*?)(?=^# |\Z)", markdown, re.M | re.S)
    return m.group(1) if m else ""


def check_man(args):
    if not args.pandoc or args.pandoc.endswith("-NOTFOUND"):
        print("pandoc was not found when the build was configured (tools/ensure_deps.sh docs installs it)")
        return 77
    for tool in ["man", "groff"]:
        if shutil.which(tool) is None:
            print(f"{tool} is missing (tools/ensure_deps.sh docs installs man-db and groff-base)")
            return 77
    prefix = install(args.build, args.scratch / "prefix")
    version = re.search(r"^project\(Tarvel VERSION ([0-9.]+) ", (args.source / "CMakeLists.txt").read_text(),
                        re.M).group(1)
    installed = sorted(p.name for p in (prefix / "share" / "man" / "man1").glob("*"))
    if installed != sorted(f"{p}.1" for p in PROGRAMS):
        fail(f"share/man/man1 holds {installed}")
    for program in PROGRAMS:
        page = prefix / "share" / "man" / "man1" / f"{program}.1"
        if not page.exists():
            continue
        source = page.read_text()
        header = re.search(r'^\.TH "([^"]*)" "([^"]*)" "([^"]*)" "([^"]*)"', source, re.M)
        if not header or header.group(1) != program.upper() or header.group(2) != "1" \
                or header.group(4) != f"Tarvel {version}" or not re.fullmatch(r"\d{4}-\d\d-\d\d", header.group(3)):
            fail(f"{program}.1: header {header.group(0) if header else None}")
        env = dict(env_without_preload(), MANWIDTH="80", MAN_KEEP_FORMATTING="0", LC_ALL="C.UTF-8")
        r = subprocess.run(["man", "-l", "--warnings=w", "-E", "UTF-8", str(page)], capture_output=True,
                           text=True, env=env)
        if r.returncode != 0 or r.stderr:
            fail(f"man -l {program}.1: status {r.returncode}, warnings:\n{r.stderr}")
        text = re.sub(r".\x08", "", r.stdout)
        for name in SECTIONS:
            if not re.search(r"^" + name + r"$", text, re.M):
                fail(f"man -l {program}.1: no section {name}")
        r = subprocess.run(["groff", "-man", "-ww", "-z", "-Tutf8", str(page)], capture_output=True, text=True,
                           env=env)
        if r.returncode != 0 or r.stderr:
            fail(f"groff -ww {program}.1: status {r.returncode}, warnings:\n{r.stderr}")
    return 0


def run_program(prefix, cwd, argv):
    return subprocess.run([str(prefix / "bin" / argv[0])] + argv[1:], cwd=cwd, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=60)


def usage_lines(help_text):
    """The usage of a --help text: its first line and the indented lines that go on with
    it."""
    lines = help_text.splitlines()
    block = lines[:1]
    for line in lines[1:]:
        if not line.startswith(" ") or not line.strip():
            break
        block.append(line)
    return "\n".join(block)


def check_usage(program, page, help_text):
    """--help's usage names every option of the page's SYNOPSIS with the same placeholder,
    and every operand."""
    synopsis = section(page, "SYNOPSIS")
    usage = usage_lines(help_text)
    options = re.findall(r"\*\*(--[a-z][a-z-]*)\*\*(?:\s*\*([^*]+)\*)?", synopsis)
    for option, placeholder in options:
        if option in ("--help", "--version"):
            continue
        named = option + (" " + placeholder if placeholder else "")
        if not re.search(re.escape(option) + (r"[ =]" + re.escape(placeholder) if placeholder else r"\b"), usage):
            fail(f"{program} --help's usage does not name {named}, its page's SYNOPSIS does")
    # The operands: the italic words left when the options (and their placeholders) and
    # the program's name are taken out.
    rest = re.sub(r"\*\*[^*]+\*\*", "", re.sub(r"\*\*--[a-z-]+\*\*(\s*\*[^*]+\*)?", "", synopsis))
    operands = re.findall(r"\*([^*\s][^*]*)\*", rest)
    for operand in operands:
        if operand.rstrip(".\\") not in usage:
            fail(f"{program} --help's usage does not name {operand}, its page's SYNOPSIS does")


def check_options(args):
    prefix = install(args.build, args.scratch / "prefix")
    work = args.scratch / "work"
    for program in PROGRAMS:
        page = page_text(args.source, program).replace("\\-", "-")
        options = section(page, "OPTIONS")
        on_page = set(OPTION.findall(options))
        r = run_program(prefix, args.scratch, [program, "--help"])
        if r.returncode != 0:
            fail(f"{program} --help: status {r.returncode}")
        for option in sorted(set(OPTION.findall(r.stdout))):
            if option not in on_page:
                fail(f"{program} --help names {option}, its page's OPTIONS do not")
        if program not in USAGE_OWN_FORM:
            check_usage(program, page, r.stdout)
        # The check of an option: the program's answer to one it does not know.
        unknown = "--no-such-option"
        answer = UNKNOWN_ANSWER[program].format(option=unknown)
        r = run_program(prefix, args.scratch, [program, unknown])
        if answer not in r.stdout + r.stderr:
            fail(f"{program} {unknown}: '{answer}' expected, got {r.stdout + r.stderr!r}")
        # Every option of the page, with a value where its term shows a placeholder.
        terms = dict(re.findall(r"\*\*(--[a-z][a-z-=_]*)\*\*(?:\s*\*([^*]+)\*)?", options))
        for option in sorted(on_page):
            argv = [program, option]
            placeholder = terms.get(option, "")
            if placeholder:
                argv.append(VALUES[placeholder])
            if work.exists():
                shutil.rmtree(work)
            work.mkdir(parents=True)
            for name, text in OPERANDS.get(program, {}).items():
                (work / name).write_text(text)
            r = run_program(prefix, work, argv)
            said = r.stdout + r.stderr
            if program in OPERANDS and UNKNOWN_ANSWER[program].format(option=option) in said:
                argv += list(OPERANDS[program])
                r = run_program(prefix, work, argv)
                said = r.stdout + r.stderr
            if UNKNOWN_ANSWER[program].format(option=option) in said or REFUSED_VALUE.search(said):
                fail(f"{' '.join(argv)}: not accepted: {said!r}")
    return 0


def sh_blocks(markdown):
    return re.findall(r"^```sh\n(.*?)^```", markdown, re.M | re.S)


def check_readme(source):
    text = (source / "README.md").read_text()
    lines = text.count("\n")
    if lines > README_MAX_LINES:
        fail(f"README.md has {lines} lines, more than {README_MAX_LINES}: move detail into docs/")
    for target in re.findall(r"\]\(([^)#\s]+)[^)]*\)", text):
        if "://" not in target and not (source / target).exists():
            fail(f"README.md links to {target}, which is not there")


def check_examples(args):
    check_readme(args.source)
    prefix = install(args.build, args.scratch / "prefix")
    pages = [args.source / "README.md"] + sorted((args.source / "docs").glob("*.md"))
    env = env_without_preload()
    env["PATH"] = f"{prefix / 'bin'}:{env['PATH']}"
    ran = 0
    for page in pages:
        blocks = sh_blocks(page.read_text())
        if not blocks:
            continue
        # A fresh top directory: what the examples read of the source tree.
        top = args.scratch / page.stem
        if top.exists():
            shutil.rmtree(top)
        top.mkdir(parents=True)
        for name in ["examples", "data"]:
            (top / name).symlink_to(args.source / name)
        script = "set -euo pipefail\n" + "".join(blocks)
        r = subprocess.run(["bash", "-c", script], cwd=top, env=env, stdin=subprocess.DEVNULL,
                           capture_output=True, text=True, timeout=240)
        ran += len(blocks)
        if r.returncode != 0 or r.stderr:
            fail(f"the examples of {page.name}: status {r.returncode}\n{r.stdout[-2000:]}\n{r.stderr[-2000:]}")
        else:
            print(f"{page.name}: {len(blocks)} block(s) ran")
    if ran < 10:
        fail(f"only {ran} example blocks found")
    return 0


def check_pictures(args):
    # Each picture script's pictures, made anew, against the committed ones (every
    # picture of the script's directory).
    scripts = [("make_doc_pictures.sh", "docs", ["sample-plot.svg", "sample-network.svg", "sample-map.svg"]),
               ("make_design_pictures.sh", "docs/designs",
                sorted(p.name for p in (args.source / "docs" / "designs").glob("*.svg")))]
    for script, folder, names in scripts:
        out = args.scratch / "pictures" / script
        if out.exists():
            shutil.rmtree(out)
        r = subprocess.run(["bash", str(args.source / "tools" / script), str(args.build), str(out)],
                           capture_output=True, text=True, env=env_without_preload(), timeout=240)
        if r.returncode != 0:
            fail(f"tools/{script}: status {r.returncode}\n{r.stdout}{r.stderr}")
            continue
        made_names = sorted(p.name for p in out.glob("*.svg"))
        if folder != "docs" and made_names != names:
            fail(f"tools/{script} makes {made_names}, {folder} holds {names}")
        for name in names:
            made = out / name
            if not made.exists() or made.read_bytes() != (args.source / folder / name).read_bytes():
                fail(f"{folder}/{name} is not what tools/{script} makes: run it and commit the pictures")
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", type=pathlib.Path, required=True)
    parser.add_argument("--build", type=pathlib.Path, required=True)
    parser.add_argument("--pandoc", default="")
    parser.add_argument("--scratch", type=pathlib.Path, required=True)
    parser.add_argument("check", choices=["man", "options", "examples", "pictures"])
    args = parser.parse_args()
    args.source, args.build = args.source.resolve(), args.build.resolve()
    args.scratch = args.scratch.resolve()
    args.scratch.mkdir(parents=True, exist_ok=True)
    # Tarvel_import --search, in the options and the examples, asks a stand-in for the
    # archive's granule search on the loopback address that replays the bundled records:
    # no check reaches any other address.
    sys.path.insert(0, str(args.source / "tests" / "support"))
    import cmr_replay
    replay = cmr_replay.start(sorted(str(p) for p in (args.source / "examples" / "umm-g").glob("*.json")))
    os.environ["TARVEL_CMR_URL"] = replay.base_url
    VALUES["URL"] = replay.base_url
    check = {"man": check_man, "options": check_options, "examples": check_examples,
             "pictures": check_pictures}[args.check]
    status = check(args)
    if status == 77:
        return 77
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
