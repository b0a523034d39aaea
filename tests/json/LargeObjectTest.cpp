// Objects of many members: they find their names through an index that has to
// follow every append, insert before a position, copy and move, and they
// keep rejecting a name they already hold.

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace json;

// Names that a lookup by length or by first bytes alone would mix up: equal
// lengths, shared prefixes, names longer than a short string, the empty name.
std::string nameOf(std::size_t i)
{
    switch (i % 4) {
    case 0:
        return "n" + std::to_string(i);
    case 1:
        return "member with a long shared prefix " + std::to_string(i);
    case 2:
        return std::to_string(i) + "x";
    default:
        return i == 3 ? std::string() : "m" + std::to_string(i * 7919 % 100000);
    }
}

// The number of members around which objects change the way they look
// names up, and some far beyond.
const std::size_t SIZES[] = {1, 6, 7, 8, 9, 16, 17, 33, 200, 1500};

// An object of `size` members named nameOf(0), nameOf(1), ..., each holding
// its number; their names are appended to `names`.
Object numbered(std::size_t size, std::vector<std::string>& names)
{
    Object object;
    for (std::size_t i = 0; i < size; ++i) {
        names.push_back(nameOf(i));
        object[names.back()] = UInt64(i);
    }
    return object;
}

// Each name is found at its own place, by every way of looking it up, and a
// name that is missing is not.
void expectFound(Object& object, const std::vector<std::string>& names)
{
    ASSERT_EQ(object.Size(), names.size());
    const Object& view = object;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        ASSERT_EQ(object.Find(name) - object.begin(), static_cast<std::ptrdiff_t>(i)) << name;
        EXPECT_EQ(view.Find(name.c_str()) - view.begin(), static_cast<std::ptrdiff_t>(i)) << name;
        EXPECT_EQ(&view[name], &(object.begin() + static_cast<std::ptrdiff_t>(i))->element) << name;
        EXPECT_EQ(json::find<UnknownElement>(view, name.c_str()), &view[name]) << name;
        const std::string missing = name + "?";
        EXPECT_EQ(view.Find(missing), view.end()) << missing;
        EXPECT_EQ(json::find<UnknownElement>(view, missing), nullptr) << missing;
    }
}

TEST(LargeObjectTest, EveryMemberIsFoundByEveryWayOfLookingItUp)
{
    for (const std::size_t size : SIZES) {
        SCOPED_TRACE(size);
        Object object;
        std::vector<std::string> names;
        for (std::size_t i = 0; i < size; ++i) {
            names.push_back(nameOf(i));
            // Three ways of adding a member, in turn.
            if (i % 3 == 0) {
                object[names.back().c_str()] = UInt64(i);
            } else if (i % 3 == 1) {
                object[names.back()] = UInt64(i);
            } else {
                object.Insert(Object::Member(names.back(), UInt64(i)));
            }
        }
        // Asking again for a member adds nothing and reaches its value.
        for (std::size_t i = 0; i < size; ++i) {
            EXPECT_EQ(object[names[i]], UnknownElement(UInt64(i))) << names[i];
        }
        expectFound(object, names);

        const Object& view = object;
        std::string failure;
        try {
            (void)view["absent name"];
        } catch (const Exception& e) {
            failure = e.what();
        }
        EXPECT_EQ(failure, "Object member not found: absent name");
    }
}

// An insert before a position moves the members after it; each is still
// found where it now is. The inserts go before the first member, the last
// one, the middle and the end, while the object grows past the size where
// it gets an index.
TEST(LargeObjectTest, InsertsBeforeAPositionKeepEveryNameAtItsMember)
{
    Object object;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < 60; ++i) {
        const std::string name = nameOf(i);
        const std::size_t where = i % 4 == 0   ? 0
                                  : i % 4 == 1 ? names.size() / 2
                                  : i % 4 == 2 ? names.size()
                                               : names.size() - 1;
        const Object::iterator placed = object.Insert(Object::Member(name, String(name)),
                                                      object.begin() + static_cast<std::ptrdiff_t>(where));
        names.insert(names.begin() + static_cast<std::ptrdiff_t>(where), name);
        ASSERT_EQ(placed - object.begin(), static_cast<std::ptrdiff_t>(where));
        expectFound(object, names);
    }
    for (const Object::Member& member : object) {
        EXPECT_EQ(member.element, UnknownElement(String(member.name)));
    }
}

// A name already there is refused wherever the insert would put it, with
// the object unchanged, and a lookup by that name adds nothing.
TEST(LargeObjectTest, ANameAlreadyThereIsRefusedAtEverySize)
{
    for (const std::size_t size : SIZES) {
        SCOPED_TRACE(size);
        std::vector<std::string> names;
        Object object = numbered(size, names);
        const Object before = object;
        for (const std::size_t at : {std::size_t{0}, size / 2, size - 1}) {
            const std::string& name = names[at];
            for (const Object::iterator where : {object.begin(), object.end()}) {
                std::string failure;
                try {
                    object.Insert(Object::Member(name, String("other")), where);
                } catch (const Exception& e) {
                    failure = e.what();
                }
                EXPECT_EQ(failure, "Object member already exists: " + name);
            }
            object[name.c_str()];
        }
        EXPECT_EQ(object, before);
        expectFound(object, names);
    }
}

// A copy finds its own members, the original is left as it was when the
// copy grows, an object emptied by a move grows again, and an object given
// one of its own members' content finds that content's names.
TEST(LargeObjectTest, CopiesMovesAndAssignmentsFindTheirOwnMembers)
{
    std::vector<std::string> names;
    Object original = numbered(40, names);

    Object copy = original;
    std::vector<std::string> copyNames = names;
    for (std::size_t i = 40; i < 80; ++i) {
        copyNames.push_back(nameOf(i));
        copy[copyNames.back()] = UInt64(i);
    }
    copy.Insert(Object::Member("first"), copy.begin());
    copyNames.insert(copyNames.begin(), "first");
    expectFound(copy, copyNames);
    expectFound(original, names);

    Object assigned;
    assigned["only"] = UInt64(0);
    assigned = copy;
    expectFound(assigned, copyNames);

    Object moved = std::move(copy);
    expectFound(moved, copyNames);
    // NOLINTBEGIN(bugprone-use-after-move): a moved-from object is empty and usable
    EXPECT_TRUE(copy.Empty());
    std::vector<std::string> again;
    for (std::size_t i = 0; i < 20; ++i) {
        again.push_back(nameOf(i + 500));
        copy[again.back()] = UInt64(i);
    }
    expectFound(copy, again);
    // NOLINTEND(bugprone-use-after-move)

    UnknownElement outer;
    outer["inner"] = original;
    for (std::size_t i = 0; i < 30; ++i) {
        outer[nameOf(i + 1000)] = UInt64(i);
    }
    Object& outerObject = outer;
    outerObject = outerObject["inner"].CastTo<Object>();
    expectFound(outerObject, names);
    outer = std::move(outerObject[names[5]]);
    EXPECT_EQ(outer, UnknownElement(UInt64(5)));
}

// Objects equal member by member are equal however their members were
// added; the order still counts.
TEST(LargeObjectTest, EqualityFollowsTheMembersNotHowTheyCame)
{
    std::vector<std::string> names;
    const Object appended = numbered(50, names);
    Object insertedFirst;
    for (std::size_t i = 50; i-- > 0;) {
        insertedFirst.Insert(Object::Member(nameOf(i), UInt64(i)), insertedFirst.begin());
    }
    EXPECT_EQ(appended, insertedFirst);

    Object swapped;
    swapped[nameOf(1)] = UInt64(1);
    swapped[nameOf(0)] = UInt64(0);
    for (std::size_t i = 2; i < 50; ++i) {
        swapped[nameOf(i)] = UInt64(i);
    }
    EXPECT_NE(appended, swapped);
}

} // namespace
