// Result tables for the tests of the table readers, the plot and the network, written as the pair search driver writes them.
#pragma once

#include <cstdio>
#include <string>

namespace tabletext {

inline const std::string k_header =
    "      No, RSP, Frame, A/D, Master_Observation_Time,  Slave_Observation_Time,      Bpara,      Bperp, "
    " Master_SceneID,     Lat,      Lon, Orb, TBL, Mode,   Pol, Nadir, Scan,   Burst, Yaw,   Slave_SceneID,"
    "     Lat,      Lon, Orb, TBL, Mode,   Pol, Nadir, Scan,   Burst, Yaw\n";

// One pair: master and slave ids with their dates "YYYY-MM-DD" (time of day fixed
// unless given as "YYYY-MM-DD hh:mm:ss.fff"), and the perpendicular baseline (m).
struct pair_spec {
    int no;
    std::string master, master_date;
    std::string slave, slave_date;
    double bperp_m;
    int rsp = 57;
    const char* dir = "A";
    int frame = 680;
};

inline std::string row(const pair_spec& p) {
    const auto split = [](const std::string& d, std::string (&parts)[7]) {
        parts[2] = d.substr(0, 4);
        parts[1] = d.substr(5, 2);
        parts[0] = d.substr(8, 2);
        const std::string t = d.size() > 10 ? d.substr(11) : "13:42:17.215";
        parts[3] = t.substr(0, 2);
        parts[4] = t.substr(3, 2);
        parts[5] = t.substr(6, 2);
        parts[6] = t.substr(9, 3);
    };
    std::string m[7], s[7];
    split(p.master_date, m);
    split(p.slave_date, s);
    char buf[1024];
    std::snprintf(buf, sizeof buf,
                  "%8d, %3d, %5d, %3s, %2s/%2s/%4s_%2s:%2s:%2s.%3s, %2s/%2s/%4s_%2s:%2s:%2s.%3s, %10.2f, %10.2f, "
                  "%15s, %7.3f, %8.3f, %3s, %3d, %4s, %5s, %5.1f, %4s, %7s, %3s, %15s, %7.3f, %8.3f, %3s, %3d, "
                  "%4s, %5s, %5.1f, %4s, %7s, %3s\n",
                  p.no, p.rsp, p.frame, p.dir, m[0].c_str(), m[1].c_str(), m[2].c_str(), m[3].c_str(),
                  m[4].c_str(), m[5].c_str(), m[6].c_str(), s[0].c_str(), s[1].c_str(), s[2].c_str(),
                  s[3].c_str(), s[4].c_str(), s[5].c_str(), s[6].c_str(), 0.12, p.bperp_m, p.master.c_str(),
                  35.412, 139.201, "G", 7, "FBS", "HH", 34.3, "*", "*******", "Y", p.slave.c_str(), 35.409,
                  139.198, "G", 7, "FBS", "HH", 34.3, "*", "*******", "Y");
    return buf;
}

}  // namespace tabletext
