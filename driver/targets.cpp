#include "targets.h"

std::vector<std::string> target_scene;
int target_scene_num = 0;
int master_index = -1;

int target_clear() {
    for (int i = 0; i < target_scene_num && i < static_cast<int>(target_scene.size()); ++i) {
        std::string().swap(target_scene[static_cast<std::size_t>(i)]);
    }
    return 0;
}
