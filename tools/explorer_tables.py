"""Synthetic result and detail tables of one track for the page explorer's tests and
benchmark: N scenes every STEP days, every pair of them, each scene at a position on
the perpendicular baseline axis (whole centimetres) so that every row's Bperp is exactly
the difference of its two scenes' positions (master minus slave).

    explorer_tables.py SCENES STEP_DAYS RESULT_FILE [DETAIL_FILE]

As a module: tables(...) gives the texts, positions(...) the scenes' positions.
"""

import datetime
import math
import sys

HEADER = ("      No, RSP, Frame, A/D, Master_Observation_Time,  Slave_Observation_Time,      Bpara,      Bperp,"
          "  Master_SceneID,     Lat,      Lon, Orb, TBL, Mode,   Pol, Nadir, Scan,   Burst, Yaw,   Slave_SceneID,"
          "     Lat,      Lon, Orb, TBL, Mode,   Pol, Nadir, Scan,   Burst, Yaw\n")
DETAIL_HEADER = ("No,Master_SceneID,Slave_SceneID,Btemp,Bpara,Bperp,Slant_Range,Look_Angle,Incidence_Angle,"
                 "Wavelength,Range_Bandwidth,Height_of_Ambiguity,Critical_Baseline,Bperp_Critical_Ratio,Coherence\n")
CRITICAL_M = 15250.0


def scene_id(i, ids=None):
    return ids[i] if ids else f"SYN{101:03d}0600{i:04d}"


def positions(n):
    """Position of each scene in centimetres: an orbit tube drifting and oscillating."""
    return [round(100 * (900 * math.sin(i * 0.37) + 300 * math.cos(i * 0.011) + 2 * i)) for i in range(n)]


def tables(n, step_days, ids=None, start=datetime.date(2016, 1, 5)):
    """(result text, detail text) of every pair of n scenes: the later scene is the master."""
    pos = positions(n)
    dates = [start + datetime.timedelta(days=step_days * i) for i in range(n)]
    times = [d.strftime("%d/%m/%Y") + "_09:48:52.258" for d in dates]
    block = ",  30.708, -146.929,   G,   7,  FBS,    HH,  34.3,    *, *******,  ON"
    result, detail = [HEADER], [DETAIL_HEADER]
    no = 0
    for m in range(n):
        for s in range(m):
            no += 1
            bperp_cm = pos[m] - pos[s]
            bperp = bperp_cm / 100
            bpara = -0.5 * bperp
            mid, sid = scene_id(m, ids), scene_id(s, ids)
            result.append(f"{no:8d}, 101,   600,   A, {times[m]}, {times[s]}, {bpara:10.2f}, {bperp:10.2f}, "
                          f"{mid:>15s}{block}, {sid:>15s}{block}\n")
            days = (dates[m] - dates[s]).days
            hoa = "" if bperp_cm == 0 else f"{23600.0 / bperp:.2f}"
            ratio = abs(bperp) / CRITICAL_M
            coherence = max(0.0, 1 - ratio) * (0.25 + 0.6 * math.exp(-days / 60))
            detail.append(f"{no},{mid},{sid},{days},{bpara:.2f},{bperp:.2f},864231.298,34.278693,38.679679,"
                          f"0.2360571,28000000,{hoa},{CRITICAL_M:.2f},{ratio:.6f},{coherence:.4f}\n")
    return "".join(result), "".join(detail)


def main():
    n, step = int(sys.argv[1]), int(sys.argv[2])
    result, detail = tables(n, step)
    with open(sys.argv[3], "w") as f:
        f.write(result)
    if len(sys.argv) > 4:
        with open(sys.argv[4], "w") as f:
            f.write(detail)


if __name__ == "__main__":
    main()
