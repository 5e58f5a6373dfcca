/*
 * Forwards the in-memory store's inventory listing, which keeps inventory.h out of scene_store.h's
 * own includes.
 */
#include "tarvel/search/scene_store.h"

#include "tarvel/search/inventory.h"

namespace tarvel::search {

std::vector<std::string> memory_scene_store::list_inventory(const std::string& dir, run_context& ctx) {
    return list_inventory_in_memory(dir, ctx);
}

}  // namespace tarvel::search
