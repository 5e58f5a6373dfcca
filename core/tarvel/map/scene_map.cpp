/*
 * Joins a track model with footprints, and optionally with a chosen network, into the map_track
 * that the GeoJSON writer takes. A footprint_source holds the footprint texts by scene id and
 * parses each one when it is first asked for, remembering the outcome. track_map collects counts
 * and centres from the track's pairs, then builds the scenes in the model's order. write_scene_map
 * runs this for each track of a table index and writes every track before loading the next, so one
 * track's rows are held at a time.
 */
#include "tarvel/map/scene_map.h"

#include "tarvel/map/messages.h"
#include "tarvel/text/atomic_file.h"
#include "tarvel/tracks/messages.h"
#include "tarvel/tracks/pair_export.h"
#include "tarvel/text/csv.h"
#include "tarvel/text/input_file.h"
#include "tarvel/time/civil_time.h"

namespace tarvel::map {

footprint_source::footprint_source(std::string_view text, std::string name) : name_(std::move(name)) {
    try {
        // try_emplace leaves an existing entry alone, which is how the first row of an id wins.
        // The texts are stored unparsed, so a bad footprint of a scene that is never looked up
        // brings no warning.
        for (footprint_entry& e : read_footprint_table(text, name_))
            entries_.try_emplace(std::move(e.scene_id), entry{e.line, std::move(e.footprint), false, std::nullopt});
    } catch (const footprint_table_error& e) {
        // Passed through "%s" because the message may itself contain a percent sign.
        fail_run("%s", e.what());
    }
}

footprint_source footprint_source::read(const std::string& path) {
    std::string text;
    const input_status status = read_input_file(path, k_footprint_table_max_bytes, text);
    if (status != input_status::ok) fail_run(msg::cannot_read_table, path.c_str(), input_status_text(status));
    return footprint_source(text, path);
}

footprint_source footprint_source::of_texts(const std::unordered_map<std::string, std::string>& texts,
                                            std::string name) {
    footprint_source s;
    s.name_ = std::move(name);
    std::size_t line = 1;
    for (const auto& [id, text] : texts) s.entries_.try_emplace(id, entry{++line, text, false, std::nullopt});
    return s;
}

// The returned pointer refers to the entry held in this source, so it lasts no longer than the
// source does. track_map copies the footprint out.
const footprint* footprint_source::find(const std::string& id, message_sink& out) {
    const auto it = entries_.find(id);
    if (it == entries_.end()) return nullptr;
    entry& e = it->second;
    if (!e.read) {
        // Set before parsing, so a refused text is neither parsed nor reported again on later
        // lookups.
        e.read = true;
        std::string why;
        // A blank text means the scene has no footprint and passes without a warning.
        if (!trim(e.text).empty()) {
            e.shape = parse_footprint(e.text, why);
            if (!e.shape) say(out, msg::footprint_refused, name_.c_str(), e.line, id.c_str(), why.c_str());
        }
    }
    return e.shape ? &*e.shape : nullptr;
}

// With a network, its reasons must run parallel to the track's pairs and its components parallel
// to the track's scenes, because both are read by the same index.
map_track track_map(const tracks::track_model& t, footprint_source& footprints, message_sink& out,
                    const network::track_network* net) {
    map_track m;
    m.name = t.name;
    m.rsp = t.key.rsp;
    m.direction = t.key.direction;
    m.frame = t.key.frame;
    m.pairs = t.pairs.size();
    // Both counts are indexed like t.scenes. A pair adds one to each of its two scenes, so a scene
    // held by three pairs, one of them chosen, ends with 3 and 1.
    std::vector<std::size_t> pairs(t.scenes.size()), chosen(t.scenes.size());
    std::vector<std::optional<lon_lat>> centre(t.scenes.size());
    for (std::size_t k = 0; k < t.pairs.size(); ++k) {
        const tracks::track_pair& p = t.pairs[k];
        ++pairs[p.master];
        ++pairs[p.slave];
        // A nonzero reason marks the pair as chosen.
        if (net != nullptr && net->reasons[k] != 0) {
            ++chosen[p.master];
            ++chosen[p.slave];
        }
        const tracks::pair_row& r = *p.rows.front();
        // The table row may name the two scenes in the opposite order to the pair, so the ids
        // decide which side's coordinates belong to which scene.
        const bool master_first = r.master.id == t.scenes[p.master].id;
        const result_scene& a = master_first ? r.master : r.slave;
        const result_scene& b = master_first ? r.slave : r.master;
        // The first pair that holds a scene settles its centre, and later rows do not move it.
        if (!centre[p.master]) centre[p.master] = lon_lat{a.lon_deg, a.lat_deg};
        if (!centre[p.slave]) centre[p.slave] = lon_lat{b.lon_deg, b.lat_deg};
    }
    if (net != nullptr) {
        m.chosen = net->chosen;
        m.components = net->components;
    }
    for (std::size_t i = 0; i < t.scenes.size(); ++i) {
        const tracks::scene_node& s = t.scenes[i];
        map_scene ms;
        ms.id = s.id;
        ms.time = iso_8601(s.time);
        ms.centre = centre[i].value_or(lon_lat{});
        // Left unset for a scene that is not placed, so the map shows null rather than a number
        // that means nothing.
        if (s.placed) ms.bperp_m = s.bperp_m;
        ms.reference = i == t.reference;
        ms.pairs = pairs[i];
        if (const footprint* f = footprints.find(s.id, out)) ms.shape = *f;
        if (net != nullptr) {
            ms.component = net->component[i];
            ms.chosen = chosen[i];
        }
        m.scenes.push_back(std::move(ms));
    }
    return m;
}

}  // namespace tarvel::map

namespace tarvel::map {

// The begin, track and finish texts go to the file in turn, so the whole map is never held as one
// string. The footprint count covers scenes whose footprint could be drawn, not rows of the
// footprint table.
map_counts write_scene_map(const tracks::table_index& index, footprint_source& footprints, const std::string& path,
                           message_sink& out, output_set& outputs) {
    tracks::check_output(outputs, path);
    atomic_file* file = outputs.open(path);
    if (file == nullptr) fail_run(tracks::msg::cannot_write, path.c_str());
    map_counts counts;
    geojson_writer writer;
    file->write(writer.begin());
    for (const tracks::track_entry& entry : index.tracks) {
        // A pair in the model refers to its rows by pointer, so the rows stay in scope for as long
        // as the model is used.
        const std::vector<tracks::pair_row> rows = tracks::load_track(index, entry);
        const tracks::track_model t = tracks::model_of(index, entry, rows);
        const map_track m = track_map(t, footprints, out);
        ++counts.tracks;
        counts.scenes += m.scenes.size();
        for (const map_scene& s : m.scenes) counts.footprints += s.shape ? 1u : 0u;
        file->write(writer.track(m));
    }
    file->write(writer.finish());
    return counts;
}

}  // namespace tarvel::map
