// SVG documents parsed with expat, for checking the plot program's output.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testsvg {

struct element {
    std::string name;
    std::map<std::string, std::string> attrs;
    std::string title;  // text of a <title> child, if any
    bool has_class(const std::string& c) const;
};

struct document {
    bool well_formed = false;
    std::string error;              // expat's message and line when not well formed
    std::string root;
    std::vector<element> elements;  // in document order
    std::vector<const element*> with_class(const std::string& name, const std::string& cls) const;
};

document parse(const std::string& xml);

}  // namespace testsvg
