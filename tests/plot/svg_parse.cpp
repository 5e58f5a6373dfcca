/*
 * Expat calls the three handlers while it reads the text, and they fill the document through a
 * shared state that tracks the open elements. Elements land in one flat list, and the text of a
 * title also goes to the element around it.
 */
#include "tests/plot/svg_parse.h"

#include <expat.h>

#include <memory>
#include <sstream>

namespace testsvg {

// Compares whole words, so "pair" is not found in class "pairs".
bool element::has_class(const std::string& c) const {
    const auto it = attrs.find("class");
    if (it == attrs.end()) return false;
    std::istringstream words(it->second);
    std::string w;
    while (words >> w)
        if (w == c) return true;
    return false;
}

// The pointers lead into this document's own elements, so they hold only while it lives and its
// list is unchanged.
std::vector<const element*> document::with_class(const std::string& name, const std::string& cls) const {
    std::vector<const element*> found;
    for (const auto& e : elements)
        if (e.name == name && e.has_class(cls)) found.push_back(&e);
    return found;
}

namespace {

struct state {
    document* doc;
    // Indices rather than pointers, since a push_back may move the elements.
    std::vector<std::size_t> open;  // indices of the open elements
    bool in_title = false;
};

void on_start(void* data, const XML_Char* name, const XML_Char** attrs) {
    auto* s = static_cast<state*>(data);
    if (s->doc->root.empty()) s->doc->root = name;
    element e;
    e.name = name;
    for (std::size_t i = 0; attrs[i] != nullptr; i += 2) e.attrs[attrs[i]] = attrs[i + 1];
    s->in_title = e.name == "title";
    s->doc->elements.push_back(std::move(e));
    s->open.push_back(s->doc->elements.size() - 1);
}

void on_end(void* data, const XML_Char*) {
    auto* s = static_cast<state*>(data);
    s->open.pop_back();
    s->in_title = false;
}

// Expat may hand over one text in several pieces, hence the append. The innermost open element is
// the title itself; the one before it is its parent, which a root title lacks.
void on_text(void* data, const XML_Char* text, int len) {
    auto* s = static_cast<state*>(data);
    if (!s->in_title || s->open.size() < 2) return;
    s->doc->elements[s->open[s->open.size() - 2]].title.append(text, static_cast<std::size_t>(len));
}

}  // namespace

document parse(const std::string& xml) {
    document doc;
    state st{&doc, {}, false};
    const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr), XML_ParserFree);
    XML_SetUserData(parser.get(), &st);
    XML_SetElementHandler(parser.get(), on_start, on_end);
    XML_SetCharacterDataHandler(parser.get(), on_text);
    // The last argument marks this as the final piece, so an unclosed element is an error too.
    // Elements read before an error stay in the document.
    if (XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK) {
        doc.well_formed = true;
    } else {
        doc.error = std::string(XML_ErrorString(XML_GetErrorCode(parser.get()))) + " at line " +
                    std::to_string(XML_GetCurrentLineNumber(parser.get()));
    }
    return doc;
}

}  // namespace testsvg
