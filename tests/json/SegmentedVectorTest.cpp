// The storage of members and elements: elements stay in place while others
// are appended, across the segments' boundaries (4, 12, 28, 60, ...), and
// the objects and arrays built on it keep their meaning.

#include "json/SegmentedVector.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using json::SegmentedVector;
using Texts = SegmentedVector<std::string>;

// Long enough that every text lives on the heap: a lost or doubled
// destruction shows under the sanitizers.
std::string textOf(std::size_t i)
{
    return "element number " + std::to_string(i) + " of the sequence";
}

// Appends one by one, so a count above 4 goes through the same segment growth as ordinary use.
// Element i always holds textOf(i), which the tests rely on to recompute what they expect.
Texts textsUpTo(std::size_t count)
{
    Texts texts;
    for (std::size_t i = 0; i < count; ++i) {
        texts.emplace_back(textOf(i));
    }
    return texts;
}

// Copies the elements through the iterators into a plain vector, which serves as the reference for
// order and content.
std::vector<std::string> contentOf(const Texts& texts)
{
    return std::vector<std::string>(texts.begin(), texts.end());
}

// Sizes around the segments' boundaries.
const std::size_t SIZES[] = {0, 1, 3, 4, 5, 11, 12, 13, 27, 28, 29, 61, 300};

TEST(SegmentedVectorTest, ElementsStayInPlaceWhileOthersAreAppended)
{
    Texts texts;
    std::vector<const std::string*> places;
    for (std::size_t i = 0; i < 1000; ++i) {
        // emplace_back returns a reference to the new element, so its address is recorded at the
        // moment of the append, before later ones could disturb it.
        places.push_back(&texts.emplace_back(textOf(i)));
    }
    // Checked only after all 1000 appends, so each address has outlived every later growth,
    // including those past 4, 12, 28 and 60.
    for (std::size_t i = 0; i < places.size(); ++i) {
        ASSERT_EQ(places[i], &texts[i]) << i;
        ASSERT_EQ(*places[i], textOf(i)) << i;
    }
}

TEST(SegmentedVectorTest, IndexesAndIteratorsWalkInOrder)
{
    for (std::size_t size : SIZES) {
        const Texts texts = textsUpTo(size);
        ASSERT_EQ(texts.size(), size);
        EXPECT_EQ(texts.empty(), size == 0);
        EXPECT_EQ(texts.end() - texts.begin(), static_cast<std::ptrdiff_t>(size));
        std::size_t i = 0;
        for (const std::string& text : texts) {
            EXPECT_EQ(&text, &texts[i]) << size << " " << i;
            EXPECT_EQ(text, textOf(i));
            // A jump from begin() by i must land on the very element that i single steps reach,
            // also when the jump crosses several segments.
            EXPECT_EQ(&*(texts.begin() + static_cast<std::ptrdiff_t>(i)), &text);
            ++i;
        }
        EXPECT_EQ(i, size);
        // The forward walk left i equal to size, so lowering both the iterator and i before
        // reading keeps them paired. For size 0 the loop does not run.
        for (Texts::const_iterator it = texts.end(); it != texts.begin();) {
            --it;
            --i;
            EXPECT_EQ(*it, textOf(i)) << size << " backwards";
        }
        // Looks for the middle text: with size 5 that is textOf(2), found at distance 2. An empty
        // sequence has no match, and the result is end(), which equals begin(), hence distance 0.
        const auto found =
            texts.find_if([size](const std::string& text) { return text == textOf(size / 2); });
        EXPECT_EQ(found - texts.begin(), static_cast<std::ptrdiff_t>(size == 0 ? 0 : size / 2)) << size;
    }
}

TEST(SegmentedVectorTest, InsertBeforeAPositionShiftsTheRest)
{
    // Each pair is a size and a position. {4, 4} appends when the first segment is full, {12, 11}
    // pushes the last element into a new segment, {28, 1} shifts 27 elements across the boundaries
    // at 4, 12 and 28, and {61, 60} inserts at the first place of a segment.
    const std::pair<std::size_t, std::size_t> cases[] = {{0, 0}, {1, 0}, {1, 1},   {4, 0},  {4, 2},
                                                         {4, 4}, {5, 3}, {12, 11}, {28, 1}, {61, 60}};
    for (const auto& [size, position] : cases) {
        Texts texts = textsUpTo(size);
        std::vector<std::string> expected = contentOf(texts);
        // Addresses of the elements in front of the position; the insertion may shift only what
        // comes at or after it.
        std::vector<const std::string*> before;
        for (std::size_t i = 0; i < position; ++i) {
            before.push_back(&texts[i]);
        }
        const Texts::iterator at =
            texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(position), std::string("inserted"));
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(position), "inserted");
        EXPECT_EQ(contentOf(texts), expected) << size << " at " << position;
        // The returned iterator has to point at the new element, not at the one that was pushed
        // back.
        EXPECT_EQ(&*at, &texts[position]);
        for (std::size_t i = 0; i < position; ++i) {
            EXPECT_EQ(before[i], &texts[i]) << "the ones before stay in place";
        }
    }
}

TEST(SegmentedVectorTest, CopiesMovesAndSwaps)
{
    for (std::size_t size : SIZES) {
        const Texts original = textsUpTo(size);
        Texts copy = original;
        EXPECT_TRUE(copy == original);
        // An empty sequence has no element 0 to take the address of.
        if (size > 0) {
            EXPECT_NE(&copy[0], &original[0]) << "a copy has its own elements";
        }

        Texts moved = std::move(copy);
        EXPECT_TRUE(copy.empty()); // NOLINT(bugprone-use-after-move): a moved-from sequence is empty
        EXPECT_TRUE(moved == original);
        // A moved-from sequence must also accept new elements. This one text is moved on into
        // another sequence further down.
        copy.emplace_back("reused");
        EXPECT_EQ(contentOf(copy), std::vector<std::string>{"reused"});

        // Seven elements fill the first segment and part of the second, so in most rounds the two
        // sides of the swap differ in size.
        Texts other = textsUpTo(7);
        other.swap(moved);
        EXPECT_TRUE(other == original);
        EXPECT_TRUE(moved == textsUpTo(7));

        // The target still holds seven elements here, so the assignment has to replace existing
        // content rather than fill an empty sequence.
        moved = other;
        EXPECT_TRUE(moved == original);
        moved = std::move(copy);
        EXPECT_EQ(contentOf(moved), std::vector<std::string>{"reused"});
        // Through the reference both sides of the next two assignments are the same object.
        // Clearing the target before reading the source would lose the text.
        Texts& alias = moved;
        moved = alias;
        moved = std::move(alias);
        EXPECT_EQ(contentOf(moved), std::vector<std::string>{"reused"}) << "assigned from itself";
    }
}

TEST(SegmentedVectorTest, Equality)
{
    // Same length as the sequence compared with, and different only at index 12, the first place
    // of the third segment, so neither the size nor the earlier elements can decide. The lengths
    // 12 and 14 below share all common elements and differ by size alone.
    Texts changedLast = textsUpTo(13);
    changedLast[12] = "other";
    const std::pair<Texts, bool> cases[] = {
        {textsUpTo(0), false}, {textsUpTo(12), false}, {textsUpTo(14), false},
        {changedLast, false},  {textsUpTo(13), true},
    };
    const Texts thirteen = textsUpTo(13);
    for (const auto& [other, equal] : cases) {
        EXPECT_EQ(other == thirteen, equal) << other.size();
        EXPECT_EQ(thirteen != other, !equal);
    }
    EXPECT_TRUE(Texts() == Texts());
}

// An element whose construction throws leaves the sequence as it was, also
// when it would have been the first of a new segment.
TEST(SegmentedVectorTest, AFailedAppendChangesNothing)
{
    struct Fragile {
        // The text is built before the body throws, so a failed construction has already allocated
        // on the heap and must release it while unwinding.
        explicit Fragile(bool fail) : text(textOf(0))
        {
            if (fail) {
                throw std::runtime_error("no");
            }
        }
        std::string text;
    };
    // With 0, 4 or 12 elements the next append needs a new segment; with 2 it falls inside the
    // first one.
    const std::size_t sizes[] = {0, 2, 4, 12};
    for (std::size_t size : sizes) {
        SegmentedVector<Fragile> fragile;
        for (std::size_t i = 0; i < size; ++i) {
            fragile.emplace_back(false);
        }
        EXPECT_THROW(fragile.emplace_back(true), std::runtime_error);
        EXPECT_EQ(fragile.size(), size);
        // The next append must take the place the failed one did not fill, and work whether or not
        // a segment was added for it.
        const Fragile* appended = &fragile.emplace_back(false);
        EXPECT_EQ(appended, &fragile[size]);
    }
}

TEST(SegmentedVectorTest, MembersAndElementsStayInPlaceWhileTheDocumentGrows)
{
    json::Object object;
    // Indexing by an absent name creates the member, and the reference is held across the 100
    // additions below.
    json::UnknownElement& first = object["first"];
    json::Array array;
    json::UnknownElement& head = array[0];
    for (std::size_t i = 0; i < 100; ++i) {
        object[textOf(i)] = json::UInt64(i);
        array.Insert(json::UInt64(i));
    }
    // Written through the references taken before the growth; the address checks then show they
    // still name the live elements.
    first = json::String("kept");
    head = json::String("kept");
    EXPECT_EQ(&first, &object["first"]);
    EXPECT_EQ(&head, &array[0]);
    EXPECT_EQ(object.Size(), 101u);
    EXPECT_EQ(array.Size(), 101u);
    EXPECT_EQ(object.Find(textOf(99))->element, json::UnknownElement(json::UInt64(99)));
    // Element 0 was made by indexing, so the value i was inserted at index i + 1 and 99 stands at
    // 100.
    EXPECT_EQ(array[100], json::UnknownElement(json::UInt64(99)));
}

TEST(SegmentedVectorTest, ObjectsAndArraysCopyMoveAndSwapWhole)
{
    json::Object object;
    json::Array array;
    for (std::size_t i = 0; i < 30; ++i) {
        // Every member holds an array and every element an object, so copying and moving have to
        // carry nested content as well.
        object[textOf(i)][0] = json::UInt64(i);
        array[i]["n"] = json::UInt64(i);
    }
    // Taken before the moves, these copies are the reference for everything that follows.
    const json::Object objectCopy = object;
    const json::Array arrayCopy = array;
    EXPECT_TRUE(objectCopy == object);
    EXPECT_TRUE(arrayCopy == array);

    json::Object movedObject = std::move(object);
    json::Array movedArray = std::move(array);
    EXPECT_TRUE(object.Empty()); // NOLINT(bugprone-use-after-move): a moved-from object is empty
    EXPECT_TRUE(array.Empty());  // NOLINT(bugprone-use-after-move): a moved-from array is empty
    EXPECT_TRUE(object == json::Object());
    EXPECT_TRUE(array == json::Array());
    EXPECT_TRUE(movedObject == objectCopy);
    EXPECT_TRUE(movedArray == arrayCopy);

    json::UnknownElement left = movedObject;
    json::UnknownElement right = movedArray;
    // The two sides hold different kinds, an object and an array, so the swap has to exchange the
    // kind along with the content.
    left.Swap(right);
    EXPECT_EQ(left, json::UnknownElement(arrayCopy));
    EXPECT_EQ(right, json::UnknownElement(objectCopy));

    const json::Object empty;
    EXPECT_TRUE(empty.begin() == empty.end());
    EXPECT_TRUE(empty.Find("a") == empty.end());
    EXPECT_FALSE(empty == objectCopy);
    EXPECT_FALSE(json::Array() == arrayCopy);
}

} // namespace
