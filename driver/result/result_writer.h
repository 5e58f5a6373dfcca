// The one writer of the result table: rows are appended in blocks, and a row
// that cannot be written whole is taken back, so the table never holds a cut row.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace tarvel::driver {

class result_writer {
public:
    explicit result_writer(std::string path) : path_(std::move(path)) {}
    ~result_writer();
    result_writer(const result_writer&) = delete;
    result_writer& operator=(const result_writer&) = delete;

    const std::string& path() const { return path_; }

    // Creates the result file, or cuts it to length zero. A failure shows when
    // the first row cannot be written.
    void empty_file() const;

    // Adds the text of one pair (its row, after the header row for the first
    // pair) with a tag of the caller's; it is written with the next commit().
    // False when the file cannot be opened for appending.
    bool add(std::string_view rows, std::size_t tag);
    // Bytes added and not yet written.
    std::size_t pending() const { return rows_.size(); }

    // Appends every row added to the end of the file. When a row cannot be
    // written whole (write error, full disk, file size limit) the file is cut
    // back to the end of the rows before it and that row's tag is returned;
    // the rows after it are dropped.
    std::optional<std::size_t> commit();

    // Cuts the file back to the end of the rows before the row tagged `tag` of
    // the last commit that wrote every row (a table written beside this one
    // could not take that row). Nothing when no such row was written.
    void take_back(std::size_t tag);

private:
    struct mark {
        std::size_t end;  // end of the row in rows_
        std::size_t tag;
    };
    std::string path_;
    int fd_ = -1;
    std::string rows_;
    std::vector<mark> marks_;
    off_t last_start_ = -1;  // where the rows of the last whole commit start
    std::vector<mark> last_marks_;
};

}  // namespace tarvel::driver
