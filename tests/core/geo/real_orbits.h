// State vectors that the archive publishes for three Sentinel-1B IW SLC scenes of one
// frame (path 94, frame 210, ascending, over Fairbanks; CMR UMM-G granule records of
// the ASF archive, attributes SV_POSITION_PRE / SV_VELOCITY_PRE and SV_POSITION_POST /
// SV_VELOCITY_POST, Earth-fixed, m and m/s, taken 10 s apart):
//   S1B_IW_SLC__1SDV_20210102T032031_20210102T032058_024970_02F8C3_C081
//   S1B_IW_SLC__1SDV_20210114T032030_20210114T032057_025145_02FE61_454A
//   S1B_IW_SLC__1SDV_20210126T032030_20210126T032057_025320_0303F3_7BE5
#pragma once

namespace real_orbits {

struct scene {
    const char* date;
    double pre[6], post[6];  // m, m/s as published; the post state 10 s after the pre state
};

inline const scene k_scenes[] = {
    {"2021-01-02",
     {-2893767.065414, -1235752.268405, 6327528.043215, 4828.593801, 4922.268943, 3162.776438},
     {-2845284.115433, -1186496.621016, 6358798.348458, 4867.907153, 4928.758938, 3091.226142}},
    {"2021-01-14",
     {-2893725.563321, -1235772.278165, 6327540.675522, 4828.615891, 4922.252624, 3162.766956},
     {-2845242.394622, -1186516.792913, 6358810.884979, 4867.928786, 4928.742823, 3091.216457}},
    {"2021-01-26",
     {-2893709.242044, -1235768.184608, 6327545.175914, 4828.59494, 4922.291175, 3162.750859},
     {-2845226.283146, -1186512.31404, 6358815.223669, 4867.907754, 4928.781369, 3091.20021}},
};

}  // namespace real_orbits
