#include "tarvel/search/in_process_engine.h"

#include "engine/error.h"
#include "engine/options.h"
#include "engine/tarvel1.h"

namespace tarvel {

const std::vector<std::string>& geometry_names() {
    static const std::vector<std::string> names{"fixed_look", "zero_doppler"};
    return names;
}

namespace {

std::string master_name(std::size_t i) { return "master[" + std::to_string(i) + "]"; }

::geometry engine_geometry(geometry g) {
    return g == geometry::zero_doppler ? ::geometry::zero_doppler : ::geometry::fixed_look;
}

std::string without_line_end(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace

void compute_baselines(const pair_rows& rows, geometry g, double* para_km, double* perp_km) {
    const ::geometry eg = engine_geometry(g);
    for (std::size_t i = 0; i < rows.count; ++i) {
        try {
            const pair_result r = compute_pair(rows.master + i * rows.master_step,
                                               rows.slave + i * rows.slave_step, eg,
                                               master_name(i).c_str());
            para_km[i] = r.para_km;
            perp_km[i] = r.perp_km;
        } catch (const engine_error& e) {
            throw engine_failure(without_line_end(e.text()));
        }
    }
}

served_pair serve_pair(const std::string* master_text, const std::string& master_path,
                       const std::string* slave_text, const std::string& slave_path, geometry g, bool figures) {
    served_pair out;
    try {
        run_options options;
        options.geo = engine_geometry(g);
        options.figures = figures;
        check_file_name(master_path.c_str());
        check_file_name(slave_path.c_str());
        // Master first: when it cannot be read the slave is not tried.
        double master[6], slave[6];
        read_state_text(master_text, master_path.c_str(), master);
        read_state_text(slave_text, slave_path.c_str(), slave);
        const pair_result r = compute_pair(master, slave, options.geo, master_path.c_str());
        out.text = result_text(r, options);
        out.ok = true;
        out.para_km = r.para_km;
        out.perp_km = r.perp_km;
        out.slant_range_km = r.slant_range_km;
        out.look_deg = r.look_deg;
        out.incidence_deg = r.incidence_deg;
    } catch (const engine_error& e) {
        out.ok = false;
        out.text = e.text();
    }
    return out;
}

in_process_engine::in_process_engine(const memory_scene_store& store, const std::vector<std::string>& option_words)
    : store_(store) {
    run_options options;
    for (const std::string& word : option_words) read_option(word, options);
    geometry_ = options.geo == ::geometry::zero_doppler ? geometry::zero_doppler : geometry::fixed_look;
    figures_ = options.figures;
}

void in_process_engine::send(const engine_request& request) { queued_.push_back(request); }

engine_reply in_process_engine::receive() {
    const engine_request r = std::move(queued_.front());
    queued_.pop_front();
    const served_pair served = serve_pair(store_.text(r.master_state), r.master_state, store_.text(r.slave_state),
                                          r.slave_state, geometry_, figures_);
    engine_reply reply;
    reply.ok = served.ok;
    reply.text = served.text;
    return reply;
}

}  // namespace tarvel
