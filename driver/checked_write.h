// Appending text to a file so that it is either there whole or not at all.
#pragma once

#include <cstdio>
#include <string_view>

// Appends `text` to the end of the open file `out` and flushes it. When the
// text cannot be written whole (write error, full disk, file size limit) the
// file is cut back to the length it had before, so that no partial row is left
// after the rows already there, and false is returned.
bool append_whole(std::FILE* out, std::string_view text);
