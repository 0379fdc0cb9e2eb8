#!/usr/bin/env bash
# The install of Setup.exe under Wine, at 1, 16 and 256 MiB of payload (three files), against a peer
# that does the same work in the same prefix: copy-files.exe --as-setup saves KOVA's record, hashes
# the three bodies with the CryptoAPI calls the setup checks them with (1 MiB reads), copies the
# four files with CopyFileA, each whole before it gets its name as the setup writes them (as "~NAME",
# flushed, renamed into place with write-through), writes the shell verbs, the icon and the list entry
# with the setup's registry calls, and shows one success box of the setup's kind (the floor of an
# install that checks its bodies and leaves no half-written file). For information only, as they do less than the setup: the same program copying only,
# and the host's cp. SIZES="1 16 256 3072" adds a setup of 3 GiB, which needs about 30 GB of free
# disk. The setup's time runs from pressing Install to the visible success box, measured by
# install-timer inside Wine; the peer's from the start of its work to its visible box, measured the
# same way inside it; cp is timed by the shell. Warm figures are medians of ROUNDS alternating runs
# (5; 15 up to 16 MiB, where a run takes a fraction of a second and one slow run moves a median of
# five by a few per cent);
# "cold" is the first install after the setup file was written. The setup's peak private memory is
# its Wine process's peak RssAnon, sampled every 5 ms in one more install that is not timed: the
# sampler starts two processes per sample, which on two cores took about a second from the timed
# install of 256 MiB while the peers ran undisturbed. The setup is the one the Wine scenarios run
# (tests/e2e/lib.sh): the shipped 32-bit one, or its x86-64 twin where the host cannot execute
# 32-bit code. Each timed run starts once the disk has written back what the run before it left
# (sync), so that no run's flushes wait behind another's writes.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/tests/e2e/lib.sh"
work=$(mktemp -d)
# The prefix holds gigabytes of setups and copies at the end: it goes with the run.
trap '[ -z "${bench_prefix:-}" ] || e2e_end_prefix; e2e_stop_started; rm -rf "$work" ${bench_prefix:+"$bench_prefix"}' EXIT
E2E_OWN_DISPLAY=1 e2e_start_display
e2e_start_cups >/dev/null 2>&1
e2e_template
e2e_new_prefix bench-install
bench_prefix=$WINEPREFIX
wineserver -p 600 >/dev/null 2>&1 || true
bench_dir="$DRIVE_C/bench"
mkdir -p "$bench_dir"
cp "$E2E_BUILD/copy-files.exe" "$E2E_BUILD/install-timer.exe" "$bench_dir/"
# The setup's default directory: the common Programs folder.
install_dir="$DRIVE_C/ProgramData/Microsoft/Windows/Start Menu/Programs"

now() { date +%s.%N; }
# Every timed run starts with the disk's write-back done: the runs write hundreds of megabytes, and
# the files flushed by one would otherwise wait behind what the run before it left unwritten (the
# copying peers and cp flush nothing), which charged the setup, run after them, for their writes.
settle_disk() { sync; }
elapsed_ms() { python3 -c "print(f'{($2 - $1) * 1000:.1f}')"; }

# Peak RssAnon (KiB) of the processes whose command line holds $1, until the file $2 exists.
sample_memory() {
    local peak=0
    while [ ! -e "$2" ]; do
        for pid in $(pgrep -f -- "$1" || true); do
            local anon
            anon=$(awk '/^RssAnon:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
            [ "${anon:-0}" -gt "$peak" ] && peak=$anon
        done
        sleep 0.005
    done
    echo "$peak"
}

# One first install of SETUP (a Windows path under C:\bench): prints its milliseconds, or with
# "memory" its peak private memory in KiB instead.
time_install() {
    local setup=$1 measure=${2:-time} name
    name=$(basename "$setup")
    wine reg delete 'HKLM\Software\KOVA' /f "$KOVA_VIEW" >/dev/null 2>&1 || true
    rm -f "$install_dir"/payload?.bin "$install_dir/Setup.exe"
    settle_disk
    local done_file="$work/done"
    rm -f "$done_file"
    local sampler=""
    if [ "$measure" = memory ]; then
        sample_memory "$name" "$done_file" >"$work/peak" &
        sampler=$!
    fi
    (cd "$bench_dir" && exec wine "$name") >/dev/null 2>&1 &
    local setup_pid=$!
    local ms
    ms=$(wine "$bench_dir/install-timer.exe" "$DIALOG_TITLE" | tr -d '\r')
    wait "$setup_pid" || true
    touch "$done_file"
    [ -z "$sampler" ] || wait "$sampler"
    cmp -s "$setup" "$install_dir/Setup.exe" || { echo "the install of $name wrote no Setup.exe" >&2; exit 1; }
    if [ "$measure" = memory ]; then cat "$work/peak"; else echo "$ms"; fi
}

# copy-files [--hash BODY]... [--as-setup]: the milliseconds of its work on the four files.
time_copy_files() {
    wine reg delete 'HKLM\Software\KOVA' /f "$KOVA_VIEW" >/dev/null 2>&1 || true
    rm -rf "$DRIVE_C/copied"
    mkdir -p "$DRIVE_C/copied"
    settle_disk
    wine "$bench_dir/copy-files.exe" "$@" 'C:\copied' "${windows_inputs[@]}" | tr -d '\r'
}

time_cp() {
    rm -rf "$work/copied"
    mkdir -p "$work/copied"
    settle_disk
    local start end
    start=$(now)
    cp "${host_inputs[@]}" "$work/copied/"
    end=$(now)
    elapsed_ms "$start" "$end"
}

for mib in ${SIZES:-1 16 256}; do
    inputs=()
    for i in 1 2 3; do
        head -c $((mib * 1024 * 1024 / 3)) /dev/urandom >"$work/payload$i.bin"
        inputs+=("$work/payload$i.bin")
    done
    setup="$bench_dir/Setup-$mib.exe"
    "$ROOT/dist/setup-pack" build ${PACK_OPTIONS:-} --image "$E2E_BUILD/setup.exe" --out "$setup" "${inputs[@]}" >/dev/null
    cp "${inputs[@]}" "$bench_dir/"
    host_inputs=("$bench_dir/payload1.bin" "$bench_dir/payload2.bin" "$bench_dir/payload3.bin" "$setup")
    windows_inputs=('C:\bench\payload1.bin' 'C:\bench\payload2.bin' 'C:\bench\payload3.bin' "C:\\bench\\Setup-$mib.exe")
    hash_bodies=(--hash 'C:\bench\payload1.bin' --hash 'C:\bench\payload2.bin' --hash 'C:\bench\payload3.bin')
    cold=$(time_install "$setup")
    setup_ms=() hashed_ms=() copy_ms=() cp_ms=()
    rounds=${ROUNDS:-5}
    [ -n "${ROUNDS:-}" ] || [ "$mib" -gt 16 ] || rounds=15
    for _ in $(seq "$rounds"); do
        setup_ms+=("$(time_install "$setup")")
        hashed_ms+=("$(time_copy_files "${hash_bodies[@]}" --as-setup)")
        copy_ms+=("$(time_copy_files)")
        cp_ms+=("$(time_cp)")
    done
    time_install "$setup" memory >"$work/peak-$mib"
    python3 - "$mib" "$cold" "${setup_ms[*]}" "${hashed_ms[*]}" "${copy_ms[*]}" "${cp_ms[*]}" \
        "$(cat "$work/peak-$mib")" <<'PY'
import statistics, sys
mib, cold = sys.argv[1], float(sys.argv[2])
setup, hashed, copy, cp = (statistics.median(map(float, a.split())) for a in sys.argv[3:7])
peak = int(sys.argv[7]) / 1024
verdict = "met" if setup <= 1.1 * hashed else "MISSED"
print(f"install under Wine, {mib} MiB, warm: Setup.exe {setup:.0f} ms")
print(f"  vs the peer doing the same work (hashing, CopyFileA, the same registry writes, one box):"
      f" peer {hashed:.0f} ms, ratio {setup / hashed:.2f} (goal <= 1.1: {verdict})")
print(f"  vs plain CopyFileA program {copy:.0f} ms, ratio {setup / copy:.2f}; vs host cp {cp:.0f} ms,"
      f" ratio {setup / cp:.2f} (information: neither checks nor registers anything)")
print(f"  cold: Setup.exe {cold:.0f} ms (no goal)")
print(f"  peak private memory (RssAnon) of the setup: {peak:.1f} MiB (goal: the spread below)")
PY
done
peaks=()
for file in "$work"/peak-*; do peaks+=("${file##*/peak-}:$(cat "$file")"); done
[ "${#peaks[@]}" -lt 2 ] || python3 - "${peaks[@]}" <<'PY'
import sys
peaks = sorted((int(mib), int(kib) / 1024) for mib, kib in (a.split(":") for a in sys.argv[1:]))
spread = max(p for _, p in peaks) - min(p for _, p in peaks)
listed = ", ".join(f"{mib} MiB: {p:.1f}" for mib, p in peaks)
print(f"install under Wine, peak private memory ({listed} MiB): spread {spread:.1f} MiB"
      f" (goal <= 2: {'met' if spread <= 2 else 'MISSED'})")
PY
