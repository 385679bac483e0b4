#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <cstring>
#include <memory>
#include <vector>

// Storage of the cache list. Pocket queries can hold tens of millions of
// waypoints, so every column grows in blocks of fixed size: appending never
// moves or copies what is stored, and a list never needs room for two copies
// of itself. Running out of memory throws std::bad_alloc and leaves what was
// stored before intact.

// One column of plain values.
template <typename T> class CacheColumn {
public:
    static constexpr int BlockShift = 16;
    static constexpr size_t BlockSize = size_t(1) << BlockShift;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    const T& operator[](size_t k) const { return blocks_[k >> BlockShift][k & (BlockSize - 1)]; }
    T& operator[](size_t k) { return blocks_[k >> BlockShift][k & (BlockSize - 1)]; }

    void push_back(T value)
    {
        if ((size_ & (BlockSize - 1)) == 0 && (size_ >> BlockShift) == blocks_.size()) {
            // Room for the pointer first, so that a failure cannot lose the block.
            blocks_.reserve(blocks_.size() + 1);
            blocks_.emplace_back(new T[BlockSize]);
        }
        (*this)[size_] = value;
        ++size_;
    }

    // Keeps the first `count` values and frees the blocks beyond them.
    void truncate(size_t count)
    {
        if (count >= size_)
            return;
        size_ = count;
        blocks_.resize((count + BlockSize - 1) >> BlockShift);
    }

    void clear()
    {
        std::vector<std::unique_ptr<T[]>>().swap(blocks_);
        size_ = 0;
    }

    friend bool operator==(const CacheColumn& a, const CacheColumn& b)
    {
        if (a.size_ != b.size_)
            return false;
        for (size_t k = 0; k < a.size_; ++k) {
            if (!(a[k] == b[k]))
                return false;
        }
        return true;
    }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t size_ = 0;
};

// A column whose values are mostly the default: a block of values is made
// only when one of them is set to something else, so that a list whose
// caches never set it costs a pointer per block.
template <typename T> class SparseColumn {
public:
    static constexpr int BlockShift = 16;
    static constexpr size_t BlockSize = size_t(1) << BlockShift;

    // The value of entry k; the default for one never set.
    T Get(size_t k) const
    {
        const size_t b = k >> BlockShift;
        return b < blocks_.size() && blocks_[b] ? blocks_[b][k & (BlockSize - 1)] : T();
    }

    void Set(size_t k, const T& value)
    {
        const size_t b = k >> BlockShift;
        if (b >= blocks_.size() || !blocks_[b]) {
            if (value == T())
                return;
            // Room first, so that a failure changes nothing.
            if (b >= blocks_.size())
                blocks_.resize(b + 1);
            blocks_[b].reset(new T[BlockSize]());
        }
        blocks_[b][k & (BlockSize - 1)] = value;
    }

    // Entries from `count` on go back to the default.
    void truncate(size_t count)
    {
        const size_t keep = (count + BlockSize - 1) >> BlockShift;
        if (blocks_.size() > keep)
            blocks_.resize(keep);
        if (count & (BlockSize - 1) && keep > 0 && keep <= blocks_.size() && blocks_[keep - 1]) {
            for (size_t k = count & (BlockSize - 1); k < BlockSize; ++k)
                blocks_[keep - 1][k] = T();
        }
    }

    void clear() { std::vector<std::unique_ptr<T[]>>().swap(blocks_); }

    // Whether any entry of the block holding k was ever set.
    bool HasBlock(size_t k) const
    {
        const size_t b = k >> BlockShift;
        return b < blocks_.size() && blocks_[b];
    }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
};

// Texts of the list, appended one after the other into large blocks; each
// is found again by a 64-bit reference: block number + 1 in the high half,
// offset in the block in the low half, 0 for the empty text. The length
// stands in front of the bytes (7 bits a byte, the last byte below 0x80).
class TextStore {
public:
    using Ref = quint64;

    // Where the store stands, to go back to after a failed import.
    struct Mark {
        size_t blocks = 0;
        size_t used = 0;
    };

    Ref Add(QByteArrayView text)
    {
        if (text.isEmpty())
            return 0;
        const size_t length = size_t(text.size());
        const size_t need = LengthBytes(length) + length;
        if (blocks_.empty() || blocks_.back().capacity - used_ < need) {
            // Long texts get a block of their own, so a block never wastes
            // more than a long text's worth at its end.
            const size_t capacity = need > LongText ? need : BlockBytes;
            blocks_.reserve(blocks_.size() + 1);
            blocks_.push_back(Block { std::unique_ptr<char[]>(new char[capacity]), capacity });
            used_ = 0;
        }
        Block& block = blocks_.back();
        const Ref ref = (Ref(blocks_.size()) << 32) | Ref(used_);
        char* p = block.data.get() + used_;
        for (size_t n = length;; n >>= 7) {
            if (n < 0x80) {
                *p++ = char(n);
                break;
            }
            *p++ = char(0x80 | (n & 0x7F));
        }
        std::memcpy(p, text.data(), length);
        used_ += need;
        return ref;
    }

    QByteArrayView Get(Ref ref) const
    {
        if (ref == 0)
            return QByteArrayView("", 0);
        const char* p = blocks_[size_t(ref >> 32) - 1].data.get() + (ref & 0xFFFFFFFFu);
        size_t length = 0;
        for (int shift = 0;; shift += 7) {
            const auto byte = static_cast<unsigned char>(*p++);
            length |= size_t(byte & 0x7F) << shift;
            if (byte < 0x80)
                break;
        }
        return QByteArrayView(p, qsizetype(length));
    }

    Mark Position() const { return Mark { blocks_.size(), used_ }; }

    // Forgets every text added after `mark` and frees their blocks.
    void Rollback(const Mark& mark)
    {
        if (mark.blocks > blocks_.size())
            return;
        blocks_.resize(mark.blocks);
        used_ = mark.blocks == 0 ? 0 : mark.used;
    }

    void Clear()
    {
        std::vector<Block>().swap(blocks_);
        used_ = 0;
    }

    // Memory the blocks take.
    size_t Bytes() const
    {
        size_t total = 0;
        for (const Block& b : blocks_)
            total += b.capacity;
        return total;
    }

private:
    static constexpr size_t BlockBytes = size_t(1) << 20;
    static constexpr size_t LongText = size_t(64) << 10;

    static size_t LengthBytes(size_t length)
    {
        size_t n = 1;
        while (length >= 0x80) {
            length >>= 7;
            ++n;
        }
        return n;
    }

    struct Block {
        std::unique_ptr<char[]> data;
        size_t capacity;
    };
    std::vector<Block> blocks_;
    size_t used_ = 0; // in the last block
};

// A column of texts. `[k]` gives a view that stays valid until the column
// is truncated below k + 1 or cleared. A text equal to the one appended just
// before is stored once, and RepeatLast() shares the last text without even
// comparing: a waypoint that inherits its name costs a reference, however
// long the name.
class TextColumn {
public:
    struct Mark {
        size_t size = 0;
        TextStore::Mark store;
    };

    size_t size() const { return refs_.size(); }
    bool empty() const { return refs_.empty(); }

    QByteArrayView operator[](size_t k) const { return store_.Get(refs_[k]); }

    void push_back(QByteArrayView text)
    {
        TextStore::Ref ref = 0;
        if (!text.isEmpty()) {
            const QByteArrayView last = store_.Get(last_);
            if (last_ != 0 && last.size() == text.size()
                && std::memcmp(last.data(), text.data(), size_t(text.size())) == 0) {
                ref = last_;
            } else {
                ref = store_.Add(text);
            }
        }
        refs_.push_back(ref);
        if (ref != 0)
            last_ = ref;
    }

    // Appends the text of the last entry again; only valid when there is one.
    void RepeatLast() { refs_.push_back(refs_[refs_.size() - 1]); }

    // Replaces the text of entry k; an equal text is not stored again. The
    // text replaced stays in the store until the column is rolled back or
    // cleared.
    void Set(size_t k, QByteArrayView text)
    {
        if ((*this)[k] == text)
            return;
        refs_[k] = text.isEmpty() ? 0 : store_.Add(text);
    }

    // The reference of entry k, to give back to it with Restore().
    TextStore::Ref RefAt(size_t k) const { return refs_[k]; }
    void Restore(size_t k, TextStore::Ref ref) { refs_[k] = ref; }

    void truncate(size_t count) { refs_.truncate(count); }

    Mark Position() const { return Mark { refs_.size(), store_.Position() }; }
    void Rollback(const Mark& mark)
    {
        refs_.truncate(mark.size);
        store_.Rollback(mark.store);
        last_ = 0;
    }

    void clear()
    {
        refs_.clear();
        store_.Clear();
        last_ = 0;
    }

    // Memory the texts take (not counting the references).
    size_t StoredBytes() const { return store_.Bytes(); }

    friend bool operator==(const TextColumn& a, const TextColumn& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t k = 0; k < a.size(); ++k) {
            if (a[k] != b[k])
                return false;
        }
        return true;
    }

private:
    CacheColumn<TextStore::Ref> refs_;
    TextStore store_;
    TextStore::Ref last_ = 0; // last text stored, for the comparison
};
