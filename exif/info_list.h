#pragma once
// The information list as the Exif reader sees it: ordered text lines, each with an unsigned
// 32-bit sort key. The browser's list widget and the command-line tool each implement it.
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
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), Line{text, key});
    }
    const std::vector<Line>& lines() const { return lines_; }
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
};
