#pragma once

// The storage of an object's members and of an array's elements: a sequence
// whose elements never move while it grows. They live in segments of 4, 8,
// 16, ... elements; a segment is allocated once, when the ones before are
// full, and never reallocated. So:
//   - appending keeps every reference, pointer and iterator to the elements
//     already there valid;
//   - an index reaches its element in constant time (the segment and the
//     place in it follow from the bits of index + 4);
//   - an empty sequence (a new or a moved-from one) holds no memory.
// Each segment begins with the table of the segments up to itself; the
// sequence keeps the newest table.
//
// An iterator is a position (the sequence and an index), not an element:
//   - end() taken before an append names the appended element after it;
//   - insert() before a position moves the elements from there on one place
//     later, so references and iterators to them then name other elements
//     (the ones before the position stay as they are).

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

namespace json {

template <typename T> class SegmentedVector {
public:
    template <bool Const> class Iterator;
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    SegmentedVector() noexcept = default;
    SegmentedVector(const SegmentedVector& other) : SegmentedVector()
    {
        for (std::size_t i = 0; i < other.m_size; ++i) {
            emplace_back(other[i]);
        }
    }
    SegmentedVector(SegmentedVector&& other) noexcept : m_table(other.m_table), m_size(other.m_size)
    {
        other.m_table = nullptr;
        other.m_size = 0;
    }
    // Both assignments take the new content before the old goes, so a
    // sequence can be given one that its own elements hold.
    SegmentedVector& operator=(const SegmentedVector& other)
    {
        if (this != &other) {
            SegmentedVector copy(other);
            swap(copy);
        }
        return *this;
    }
    SegmentedVector& operator=(SegmentedVector&& other) noexcept
    {
        if (this != &other) {
            SegmentedVector taken(std::move(other));
            swap(taken);
        }
        return *this;
    }
    ~SegmentedVector() { release(); }

    void swap(SegmentedVector& other) noexcept
    {
        std::swap(m_table, other.m_table);
        std::swap(m_size, other.m_size);
    }

    std::size_t size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }

    T& operator[](std::size_t index) noexcept
    {
        const Place place = placeOf(index);
        return m_table[place.segment][place.offset];
    }
    const T& operator[](std::size_t index) const noexcept
    {
        const Place place = placeOf(index);
        return m_table[place.segment][place.offset];
    }

    iterator begin() noexcept { return iterator(this, 0); }
    iterator end() noexcept { return iterator(this, m_size); }
    const_iterator begin() const noexcept { return const_iterator(this, 0); }
    const_iterator end() const noexcept { return const_iterator(this, m_size); }

    // Nothing changes when the element's construction throws.
    template <typename... Args> T& emplace_back(Args&&... args)
    {
        const Place place = placeOf(m_size);
        const bool fresh = place.offset == 0;
        if (fresh) {
            addSegment(place.segment);
        }
        T* slot = m_table[place.segment] + place.offset;
        try {
            ::new (static_cast<void*>(slot)) T(std::forward<Args>(args)...);
        } catch (...) {
            if (fresh) {
                dropSegment(place.segment);
            }
            throw;
        }
        ++m_size;
        return *slot;
    }

    // Appends, then swaps the new element down to `where` (see above).
    template <typename U> iterator insert(const_iterator where, U&& value)
    {
        emplace_back(std::forward<U>(value));
        for (std::size_t i = m_size - 1; i > where.m_index; --i) {
            using std::swap;
            swap((*this)[i], (*this)[i - 1]);
        }
        return iterator(this, where.m_index);
    }

    // The first element for which `matches` holds, or end(); the segments
    // are scanned as plain arrays.
    template <typename Predicate> iterator find_if(Predicate matches)
    {
        return iterator(this, indexOf(matches));
    }
    template <typename Predicate> const_iterator find_if(Predicate matches) const
    {
        return const_iterator(this, indexOf(matches));
    }

    bool operator==(const SegmentedVector& other) const
    {
        if (m_size != other.m_size) {
            return false;
        }
        for (std::size_t i = 0; i < m_size; ++i) {
            if (!((*this)[i] == other[i])) {
                return false;
            }
        }
        return true;
    }
    bool operator!=(const SegmentedVector& other) const { return !(*this == other); }

private:
    static constexpr unsigned FIRST_SHIFT = 2;
    static constexpr std::size_t FIRST = std::size_t{1} << FIRST_SHIFT;

    struct Place {
        unsigned segment;
        std::size_t offset;
    };

    // Segment k holds the indexes FIRST * (2^k - 1) up to FIRST * (2^(k+1) - 1).
    static Place placeOf(std::size_t index) noexcept
    {
        const unsigned long long shifted = index + FIRST;
        const unsigned top = static_cast<unsigned>(63 - __builtin_clzll(shifted));
        return {top - FIRST_SHIFT, static_cast<std::size_t>(shifted - (1ULL << top))};
    }
    static std::size_t capacityOf(unsigned segment) noexcept { return FIRST << segment; }
    // The table of segments 0..k, rounded up to the elements' alignment.
    static std::size_t tableBytes(unsigned segment) noexcept
    {
        const std::size_t bytes = (segment + std::size_t{1}) * sizeof(T*);
        return (bytes + alignof(T) - 1) / alignof(T) * alignof(T);
    }
    static void* blockOf(T* elements, unsigned segment) noexcept
    {
        return reinterpret_cast<char*>(elements) - tableBytes(segment);
    }
    unsigned segmentCount() const noexcept { return m_size == 0 ? 0 : placeOf(m_size - 1).segment + 1; }

    void addSegment(unsigned segment)
    {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "segments use the default alignment");
        void* block = ::operator new(tableBytes(segment) + capacityOf(segment) * sizeof(T));
        T** table = static_cast<T**>(block);
        for (unsigned k = 0; k < segment; ++k) {
            table[k] = m_table[k];
        }
        table[segment] = reinterpret_cast<T*>(static_cast<char*>(block) + tableBytes(segment));
        m_table = table;
    }

    // Frees the newest segment (still empty); the table before it is the
    // one at the start of the segment before.
    void dropSegment(unsigned segment) noexcept
    {
        T** previous = segment == 0 ? nullptr : static_cast<T**>(blockOf(m_table[segment - 1], segment - 1));
        ::operator delete(blockOf(m_table[segment], segment));
        m_table = previous;
    }

    template <typename Predicate> std::size_t indexOf(Predicate& matches) const
    {
        std::size_t index = 0;
        for (unsigned k = 0; index < m_size; ++k) {
            const T* elements = m_table[k];
            const std::size_t count = std::min(capacityOf(k), m_size - index);
            for (std::size_t i = 0; i < count; ++i) {
                if (matches(elements[i])) {
                    return index + i;
                }
            }
            index += count;
        }
        return m_size;
    }

    // Destroys the elements and frees the segments, oldest first: the table
    // read meanwhile lives in the newest one.
    void release() noexcept
    {
        const unsigned segments = segmentCount();
        std::size_t left = m_size;
        for (unsigned k = 0; k < segments; ++k) {
            T* elements = m_table[k];
            const std::size_t count = std::min(capacityOf(k), left);
            for (std::size_t i = 0; i < count; ++i) {
                elements[i].~T();
            }
            left -= count;
            ::operator delete(blockOf(elements, k));
        }
        m_table = nullptr;
        m_size = 0;
    }

    T** m_table = nullptr;
    std::size_t m_size = 0;
};

template <typename T> template <bool Const> class SegmentedVector<T>::Iterator {
    using Owner = std::conditional_t<Const, const SegmentedVector, SegmentedVector>;

public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<Const, const T*, T*>;
    using reference = std::conditional_t<Const, const T&, T&>;

    Iterator() noexcept = default;
    Iterator(Owner* owner, std::size_t index) noexcept : m_owner(owner), m_index(index) {}
    // An iterator becomes a const_iterator.
    template <bool OtherConst, typename = std::enable_if_t<Const && !OtherConst>>
    Iterator(const Iterator<OtherConst>& other) noexcept : m_owner(other.m_owner), m_index(other.m_index)
    {
    }

    reference operator*() const noexcept { return (*m_owner)[m_index]; }
    pointer operator->() const noexcept { return &(*m_owner)[m_index]; }
    reference operator[](difference_type n) const noexcept { return *(*this + n); }

    Iterator& operator++() noexcept
    {
        ++m_index;
        return *this;
    }
    Iterator operator++(int) noexcept
    {
        Iterator old = *this;
        ++m_index;
        return old;
    }
    Iterator& operator--() noexcept
    {
        --m_index;
        return *this;
    }
    Iterator operator--(int) noexcept
    {
        Iterator old = *this;
        --m_index;
        return old;
    }
    Iterator& operator+=(difference_type n) noexcept
    {
        m_index = static_cast<std::size_t>(static_cast<difference_type>(m_index) + n);
        return *this;
    }
    Iterator& operator-=(difference_type n) noexcept { return *this += -n; }

    friend Iterator operator+(Iterator it, difference_type n) noexcept { return it += n; }
    friend Iterator operator+(difference_type n, Iterator it) noexcept { return it += n; }
    friend Iterator operator-(Iterator it, difference_type n) noexcept { return it -= n; }
    friend difference_type operator-(const Iterator& a, const Iterator& b) noexcept
    {
        return static_cast<difference_type>(a.m_index) - static_cast<difference_type>(b.m_index);
    }

    // Positions of one sequence compare by index.
    friend bool operator==(const Iterator& a, const Iterator& b) noexcept { return a.m_index == b.m_index; }
    friend bool operator!=(const Iterator& a, const Iterator& b) noexcept { return a.m_index != b.m_index; }
    friend bool operator<(const Iterator& a, const Iterator& b) noexcept { return a.m_index < b.m_index; }
    friend bool operator>(const Iterator& a, const Iterator& b) noexcept { return a.m_index > b.m_index; }
    friend bool operator<=(const Iterator& a, const Iterator& b) noexcept { return a.m_index <= b.m_index; }
    friend bool operator>=(const Iterator& a, const Iterator& b) noexcept { return a.m_index >= b.m_index; }

private:
    template <bool> friend class Iterator;
    friend class SegmentedVector;

    Owner* m_owner = nullptr;
    std::size_t m_index = 0;
};

} // namespace json
