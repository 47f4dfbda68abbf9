#pragma once
// The information list as the Exif reader sees it: ordered text lines, each with an unsigned
// 32-bit sort key. The browser's list widget and the command-line tool each implement it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class InfoList {
public:
    virtual ~InfoList() = default;
    virtual std::size_t Count() const = 0;
    virtual std::uint32_t KeyAt(std::size_t index) const = 0;
    // Inserts before line `index`; an index equal to Count() appends.
    virtual void InsertAt(std::size_t index, const std::string& text, std::uint32_t key) = 0;
    // The index of the first line whose key is greater than `key` (compared unsigned), or
    // Count() when there is none: where sorted insertion puts a line of that key. A list that
    // knows its lines are in key order may search faster, with the same answer.
    virtual std::size_t FirstIndexAbove(std::uint32_t key) const {
        const std::size_t count = Count();
        std::size_t index = 0;
        while (index < count && KeyAt(index) <= key) ++index;
        return index;
    }
};

// A plain in-memory list, for the command-line tool and the tests.
class VectorInfoList : public InfoList {
public:
    struct Line {
        std::string text;
        std::uint32_t key;
    };

    std::size_t Count() const override { return lines_.size(); }
    std::uint32_t KeyAt(std::size_t index) const override { return lines_[index].key; }
    void InsertAt(std::size_t index, const std::string& text, std::uint32_t key) override {
        const bool afterSmallerOrEqual = index == 0 || lines_[index - 1].key <= key;
        const bool beforeGreaterOrEqual = index == lines_.size() || key <= lines_[index].key;
        inKeyOrder_ = inKeyOrder_ && afterSmallerOrEqual && beforeGreaterOrEqual;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), Line{text, key});
    }
    // A list filled by sorted insertion stays in key order, and is searched by halves; a
    // listing of a few thousand lines (long maker notes) would otherwise cost a scan per line.
    std::size_t FirstIndexAbove(std::uint32_t key) const override {
        if (!inKeyOrder_) return InfoList::FirstIndexAbove(key);
        const auto above = std::upper_bound(lines_.begin(), lines_.end(), key,
                                            [](std::uint32_t k, const Line& line) { return k < line.key; });
        return static_cast<std::size_t>(above - lines_.begin());
    }
    const std::vector<Line>& lines() const { return lines_; }
    void Clear() {
        lines_.clear();
        inKeyOrder_ = true;
    }

private:
    std::vector<Line> lines_;
    bool inKeyOrder_ = true;  // every line's key is >= the key of the line above it
};
