#include "tarvel/search/scene_store.h"

#include "tarvel/search/inventory.h"

std::vector<std::string> memory_scene_store::list_inventory(const std::string& dir, run_context& ctx) {
    return list_inventory_in_memory(dir, ctx);
}

void memory_scene_store::keep(const std::string& summary_path, const std::string& summary_text,
                              const std::string& state_path, const std::string& state_text, run_context&) {
    files_[summary_path] = summary_text;
    files_[state_path] = state_text;
}

std::optional<scene_summary> memory_scene_store::read_summary(const std::string& path) {
    const std::string* kept = text(path);
    if (kept == nullptr) return std::nullopt;
    return parse_scene_summary(*kept);
}
