#pragma once
// Where the map's texts may go: the star discs (by their white outlines) and the texts placed
// before, filed in square cells so each test looks at a few neighbours only.

#include <algorithm>
#include <vector>

namespace kestrune {

struct MapBox {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom outside
    bool Meets(const MapBox& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

class MapLabelSpace {
public:
    void Reset(int w, int h, int cell)
    {
        cell_ = std::max(cell, 8);
        cols_ = std::max(w, 1) / cell_ + 1;
        rows_ = std::max(h, 1) / cell_ + 1;
        cells_.assign(std::size_t(cols_) * std::size_t(rows_), {});
        boxes_.clear();
    }
    // A box that later texts keep clear of; owner tells whose it is (a star's index, or -1).
    void Add(const MapBox& b, int owner = -1)
    {
        boxes_.push_back({b, owner, 0});
        const int index = int(boxes_.size()) - 1;
        Visit(b, [&](std::vector<int>& in) { in.push_back(index); });
    }
    // How many boxes the box meets, leaving out those of `owner`.
    int Hits(const MapBox& b, int owner = -1)
    {
        ++stamp_;
        int hits = 0;
        Visit(b, [&](std::vector<int>& in) {
            for (int i : in) {
                Entry& e = boxes_[std::size_t(i)];
                if (e.seen != stamp_ && (owner < 0 || e.owner != owner) && e.box.Meets(b))
                    ++hits;
                e.seen = stamp_;
            }
        });
        return hits;
    }

private:
    struct Entry {
        MapBox box;
        int owner;
        int seen;
    };
    template <class F>
    void Visit(const MapBox& b, F f)
    {
        if (cells_.empty() || b.right <= 0 || b.bottom <= 0 || b.left >= cols_ * cell_ || b.top >= rows_ * cell_)
            return;
        const int c0 = std::clamp(b.left / cell_, 0, cols_ - 1), c1 = std::clamp((b.right - 1) / cell_, 0, cols_ - 1);
        const int r0 = std::clamp(b.top / cell_, 0, rows_ - 1), r1 = std::clamp((b.bottom - 1) / cell_, 0, rows_ - 1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                f(cells_[std::size_t(r) * std::size_t(cols_) + std::size_t(c)]);
    }
    int cell_ = 8, cols_ = 0, rows_ = 0;
    std::vector<std::vector<int>> cells_;
    std::vector<Entry> boxes_;
    int stamp_ = 0;
};

} // namespace kestrune
