// The element model: kinds, strict and converting access, copies, comparison.

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace json;

// Pins down how json::UnknownElement and the values it holds behave when they are read, converted,
// copied, moved, compared and visited. Mutable access turns an element into the kind asked for and
// adds what is missing, while const access throws on a wrong kind, name or index. Most tests build
// small trees by indexing and then compare whole elements, so they lean on the equality that has
// its own test here. The failure table runs its operations through this helper, which returns the
// message of a json Exception, or a fixed text when nothing was thrown; other exceptions pass
// through.
std::string failureOf(void (*operation)())
{
    try {
        operation();
    } catch (const Exception& e) {
        return e.what();
    }
    return "(no exception)";
}

TEST(ElementModelTest, DefaultElementIsNullAndNamedIndexMakesAnObject)
{
    UnknownElement element;
    EXPECT_TRUE(element.Is<Null>());

    // Indexing a Null by name turns it into an object and adds the member, itself a Null until
    // something is assigned.
    UnknownElement& member = element["a"];
    EXPECT_TRUE(member.Is<Null>());
    const Object& object = element.CastTo<Object>();
    ASSERT_EQ(object.Size(), 1u);
    EXPECT_EQ(object.begin()->name, "a");
    // Comparing addresses shows that the index returned the stored element and not a copy of it.
    EXPECT_EQ(&object.begin()->element, &member);
}

TEST(ElementModelTest, ConvertingAccessReplacesOtherKindsWithTheirDefault)
{
    UnknownElement element = Number(5);
    // Binding to String& replaces the Number 5 with an empty String; the number is not turned into
    // the text "5".
    String& text = element;
    EXPECT_EQ(text.Value(), "");
    const UnknownElement& view = element;
    // Through a const view the element cannot be replaced, so asking the String for a Number
    // throws.
    EXPECT_THROW((void)static_cast<const Number&>(view), Exception);

    struct Case {
        UnknownElement start;
        UnknownElement expected;
        void (*convert)(UnknownElement&);
    };
    // Each row gives a start value, the expected outcome and the conversion. The last row asks for
    // the kind already held and must keep its 7 instead of resetting it to 0.
    const Case cases[] = {
        {String("x"), Boolean(false), [](UnknownElement& e) { (void)static_cast<Boolean&>(e); }},
        {Boolean(true), UInt64(0), [](UnknownElement& e) { (void)static_cast<UInt64&>(e); }},
        {UInt64(3), Number(0.0), [](UnknownElement& e) { (void)static_cast<Number&>(e); }},
        {Number(1), Object(), [](UnknownElement& e) { (void)static_cast<Object&>(e); }},
        {Object(), Array(), [](UnknownElement& e) { (void)static_cast<Array&>(e); }},
        {Array(), Null(), [](UnknownElement& e) { (void)static_cast<Null&>(e); }},
        {Number(7), Number(7), [](UnknownElement& e) { (void)static_cast<Number&>(e); }},
    };
    for (const Case& c : cases) {
        // The conversion changes its element in place, so it works on a copy of the constant row.
        UnknownElement e = c.start;
        c.convert(e);
        EXPECT_EQ(e, c.expected);
    }
}

TEST(ElementModelTest, StrictAccessFailures)
{
    struct Case {
        void (*operation)();
        const char* message;
    };
    // The operations capture nothing, which is what lets the lambdas convert to plain function
    // pointers. Numeric kinds do not stand in for one another: reading a UInt64 as a Number is a
    // bad cast like any other.
    const Case cases[] = {
        {[] { (void)static_cast<const Object&>(static_cast<const UnknownElement&>(UnknownElement())); },
         "Bad cast"},
        {[] {
             (void)static_cast<const String&>(static_cast<const UnknownElement&>(UnknownElement(Number(1))));
         },
         "Bad cast"},
        {[] {
             (void)static_cast<const Number&>(static_cast<const UnknownElement&>(UnknownElement(UInt64(1))));
         },
         "Bad cast"},
        {[] {
             // The const matters: on a mutable element the same index would add the member and not
             // throw.
             const UnknownElement element = Object();
             (void)element["missing"];
         },
         "Object member not found: missing"},
        {[] {
             const Object object;
             (void)object["missing"];
         },
         "Object member not found: missing"},
        {[] {
             // The array is empty, so index 0 is already past its end; a mutable array would grow
             // instead.
             const UnknownElement element = Array();
             (void)element[0];
         },
         "Array out of bounds"},
        {[] {
             // A name asked of an array fails on the kind, before there is any member to look for.
             const UnknownElement element = Array();
             (void)element["name"];
         },
         "Bad cast"},
        {[] {
             // Insert refuses a name that is already there, unlike the index, which would hand
             // back the existing member.
             Object object;
             object["a"] = Number(1);
             object.Insert(Object::Member("a", Number(2)));
         },
         "Object member already exists: a"},
    };
    for (const Case& c : cases) {
        // An operation that throws nothing yields the helper's fixed text, which matches none of
        // the messages and so fails the row.
        EXPECT_EQ(failureOf(c.operation), c.message);
    }
}

TEST(ElementModelTest, DuplicateInsertLeavesTheObjectUnchanged)
{
    Object object;
    object.Insert(Object::Member("a", Number(1)));
    // A position is given as well, to show that the duplicate check does not depend on where the
    // member would go.
    EXPECT_THROW(object.Insert(Object::Member("a", Number(2)), object.begin()), Exception);
    ASSERT_EQ(object.Size(), 1u);
    // The first value, 1, is still there, so the refused member neither replaced it nor was added
    // beside it.
    EXPECT_EQ(object["a"], UnknownElement(Number(1)));
}

TEST(ElementModelTest, InsertBeforeAPositionPutsTheMemberThere)
{
    Object object;
    object.Insert(Object::Member("a", Number(1)));
    object.Insert(Object::Member("c", Number(3)));
    // The address is taken before the insertion, to tell afterwards whether the element was moved.
    const UnknownElement* a = &object["a"];
    // The new member goes in front of the position given, and the iterator returned points at it.
    Object::iterator b = object.Insert(Object::Member("b", Number(2)), object.Find("c"));
    EXPECT_EQ(b->name, "b");
    EXPECT_EQ(a, &object["a"]) << "a member before the position stays where it was";
    std::string order;
    for (const Object::Member& member : object) {
        order += member.name;
    }
    EXPECT_EQ(order, "abc");
    // "c" is looked up again because the insertion in front of it changed its position.
    EXPECT_EQ(object.Find("c")->element, UnknownElement(Number(3)));
    // Names are matched with their case, so "C" is not found although "c" is there.
    EXPECT_TRUE(object.Find("C") == object.end());
}

TEST(ElementModelTest, ArrayIndexGrowsWithNulls)
{
    Array array;
    // Writing index 3 of an empty array makes four elements, with Nulls at 0 to 2.
    array[3] = String("x");
    ASSERT_EQ(array.Size(), 4u);
    EXPECT_TRUE(array[0] == UnknownElement());
    EXPECT_TRUE(array[2] == UnknownElement());
    EXPECT_EQ(array[3], UnknownElement(String("x")));

    // Inserting before index 1 shifts the later elements up by one, so the size goes from 4 to 5.
    Array::iterator second = array.Insert(Number(9), array.begin() + 1);
    EXPECT_EQ(*second, UnknownElement(Number(9)));
    EXPECT_EQ(array.Size(), 5u);
}

TEST(ElementModelTest, Equality)
{
    Object ab;
    ab["a"] = Number(1);
    ab["b"] = Number(2);
    Object ba;
    ba["b"] = Number(2);
    ba["a"] = Number(1);
    // The same value 5 is held once as a Number and once as a UInt64; the kinds differ, so the two
    // objects are not equal.
    Object numberFive;
    numberFive["n"] = Number(5);
    Object uintFive;
    uintFive["n"] = UInt64(5);
    Object upper;
    upper["Status"] = Null();
    Object lower;
    lower["status"] = Null();
    Array oneTwo;
    oneTwo.Insert(Number(1));
    oneTwo.Insert(Number(2));
    Array twoOne;
    twoOne.Insert(Number(2));
    twoOne.Insert(Number(1));

    EXPECT_FALSE(ab == ba) << "member order matters";
    // An equal copy must compare equal, or the mismatches around this line would prove little.
    EXPECT_TRUE(ab == Object(ab));
    EXPECT_FALSE(numberFive == uintFive);
    EXPECT_FALSE(upper == lower);
    EXPECT_FALSE(oneTwo == twoOne);
    EXPECT_TRUE(UnknownElement(Null()) == UnknownElement());
    // NaN is unequal to itself, as with plain doubles, so an element holding it cannot be checked
    // by comparing it with a copy.
    EXPECT_FALSE(UnknownElement(Number(NAN)) == UnknownElement(Number(NAN)));
    // Values that look empty, such as false and "", are still different from Null.
    EXPECT_FALSE(UnknownElement(Boolean(false)) == UnknownElement());
    EXPECT_FALSE(UnknownElement(String("")) == UnknownElement());
}

TEST(ElementModelTest, CopiesAreDeep)
{
    UnknownElement original;
    // One statement builds three levels: the name makes an object, the 0 an array in it, and the
    // next name an object in that.
    original["list"][0]["name"] = String("a");
    UnknownElement copy = original;
    // The change is made three levels down, where a copy that shared its nested containers would
    // show it in the original too.
    copy["list"][0]["name"] = String("b");
    EXPECT_EQ(original["list"][0]["name"], UnknownElement(String("a")));

    UnknownElement assigned;
    assigned = original;
    // This time the original changes, dropping its whole list, and the assigned copy must still
    // have it.
    original["list"] = Null();
    EXPECT_EQ(assigned["list"][0]["name"], UnknownElement(String("a")));
}

TEST(ElementModelTest, ValuesMovedInKeepTheirContent)
{
    // Forty characters are more than common string implementations keep inside the object, so
    // moving this text hands over a heap buffer.
    const std::string longText(40, 't');
    Object object;
    object["name"] = String(longText);
    Array array;
    array.Insert(Number(1));
    // Copies are taken before the moves, since the sources can no longer serve as the expected
    // values afterwards.
    const UnknownElement objectCopy = object;
    const UnknownElement arrayCopy = array;

    const UnknownElement fromObject = std::move(object);
    const UnknownElement fromArray = std::move(array);
    const UnknownElement fromText = String(std::string(longText));
    EXPECT_EQ(fromObject, objectCopy);
    EXPECT_EQ(fromArray, arrayCopy);
    EXPECT_EQ(fromText, UnknownElement(String(longText)));

    Array list;
    list.Insert(Number(0));
    UnknownElement item = fromObject;
    // Without a position Insert appends, so the item lands at index 1, and the iterator must refer
    // to that very slot.
    const Array::iterator at = list.Insert(std::move(item));
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(&*at, &list[1]);
    EXPECT_EQ(list[1], objectCopy);
}

TEST(ElementModelTest, NullsMadeAnyWayStayIndependent)
{
    // Default, explicit, copied, moved-from and new members are Nulls that
    // change on their own when one of them becomes something else.
    UnknownElement byDefault;
    UnknownElement explicitNull = Null();
    UnknownElement copied = byDefault;
    UnknownElement source = String("x");
    // Moving out leaves source as a Null that must behave like the ones made directly.
    UnknownElement target = std::move(source);
    Object object;
    UnknownElement& member = object["new"];
    // NOLINTNEXTLINE(bugprone-use-after-move): a moved-from element is Null
    UnknownElement* nulls[] = {&byDefault, &explicitNull, &copied, &source, &member};
    // Each of the five elements becomes an object in turn while the other four must stay Null; it
    // is then set back to Null so that the next pass starts from the same state.
    for (UnknownElement* changed : nulls) {
        static_cast<Object&>(*changed)["k"] = Number(1);
        for (UnknownElement* other : nulls) {
            EXPECT_EQ(other->Is<Null>(), other != changed);
        }
        *changed = Null();
    }
    // The source was turned into an object and reset in the loop, and the moved text must not have
    // been touched by that.
    EXPECT_EQ(target, UnknownElement(String("x")));
}

TEST(ElementModelTest, MembersNamedByTextAndByStringAreTheSame)
{
    Object object;
    const std::string name = "a long member name beyond a short string";
    // This form goes in by C text and the next by std::string; both must reach one member, so the
    // 2 replaces the 1 and the size is 2 once "b" is added.
    object[name.c_str()] = Number(1);
    object[name] = Number(2);
    object["b"] = Number(3);
    ASSERT_EQ(object.Size(), 2u);
    EXPECT_EQ(object[name.c_str()], UnknownElement(Number(2)));
    const Object& view = object;
    EXPECT_EQ(view["b"], UnknownElement(Number(3)));
    EXPECT_EQ(view[std::string("b")], UnknownElement(Number(3)));
}

// Names of one length that share their first bytes, the empty name and
// names that are prefixes of others are each a member of their own.
TEST(ElementModelTest, NamesAlikeInLengthAndFirstBytesStayApart)
{
    // The explicit length 3 keeps the zero byte and the "c" after it; built from the literal
    // alone, this name would end after "a".
    const std::string names[] = {"ab",
                                 "ac",
                                 "ba",
                                 "",
                                 "a",
                                 "abc",
                                 "abd",
                                 std::string("a\0c", 3),
                                 "member name of twenty",
                                 "member name of twentz"};
    Object object;
    double value = 0;
    for (const std::string& name : names) {
        // The counter gives the values 1 to 10 in order, so a member's value is also its position
        // plus one.
        object[name] = Number(++value);
    }
    for (const std::string& name : names) {
        // Indexing a missing name would add it, so repeating each name in both forms shows through
        // the size that every lookup found its member.
        object[name.c_str()];
        object[name];
    }
    // Only the text before the zero byte names a member by a C text: "a" is there.
    ASSERT_EQ(object.Size(), sizeof names / sizeof names[0]);
    const Object& view = object;
    value = 0;
    for (const std::string& name : names) {
        // The counter is raised here first, so the position check after it subtracts one: the
        // first name has value 1 and position 0.
        EXPECT_EQ(view[name], UnknownElement(Number(++value))) << name;
        EXPECT_EQ(object.Find(name) - object.begin(), static_cast<std::ptrdiff_t>(value - 1)) << name;
    }
    EXPECT_THROW(object.Insert(Object::Member("abd")), Exception);
    // "abe" shares its length and first two bytes with "abc" and "abd", and still must not be
    // taken for either.
    EXPECT_EQ(object.Find("abe"), object.end());
}

// A small object tells most missing names by their length and first, middle
// and last bytes; names alike in all of these, and objects that took over
// another's members, must still find exactly the names they hold.
TEST(ElementModelTest, SmallObjectsFindNamesAlikeInTheirOutlineAndAfterTakingOthers)
{
    // "aXbYc" and "aYbXc", for example, agree in length and in their first, middle and last bytes,
    // so only a full comparison can tell them apart.
    const std::vector<std::string> alike = {"aXbYc", "aYbXc", "aZbZc", "abbbc", "a\0b\0c"};
    Object object;
    for (std::size_t i = 0; i < alike.size(); ++i) {
        object[alike[i]] = UInt64(i);
    }
    ASSERT_EQ(object.Size(), alike.size());
    for (std::size_t i = 0; i < alike.size(); ++i) {
        EXPECT_EQ(object.Find(alike[i]) - object.begin(), static_cast<std::ptrdiff_t>(i)) << i;
    }
    // This name has the same outline as some members but is not held, so passing the quick check
    // must not count as a match.
    EXPECT_EQ(object.Find("aWbWc"), object.end());
    EXPECT_THROW(object.Insert(Object::Member("aZbZc")), Exception);

    // Taken over by moving and by assigning, both ways: each object then finds
    // the names it holds now and appends the ones it held before.
    Object other;
    other["first"] = UInt64(1);
    other["second"] = UInt64(2);
    Object moved(std::move(object));
    // The object has just been moved from and is used again: it must be empty, and must not still
    // believe it holds "aXbYc".
    object["aXbYc"] = UInt64(9);
    EXPECT_EQ(object.Size(), 1u);
    // This object held the alike names until now; whatever it remembered about them has to go
    // together with the members.
    moved = std::move(other);
    // The object just moved from is refilled by assigning a temporary, so both objects now hold
    // "first" and "second".
    other = Object(moved);
    // Finding the two names keeps the size at 2. "aXbYc" is not among the members held now, so it
    // has to be appended and makes 3.
    for (Object* taker : {&moved, &other}) {
        EXPECT_EQ(taker->Size(), 2u);
        (*taker)["first"];
        (*taker)["second"];
        EXPECT_EQ(taker->Size(), 2u);
        (*taker)["aXbYc"];
        EXPECT_EQ(taker->Size(), 3u);
    }
    // The object gives up its single member and takes over three, among them an "aXbYc"; only
    // "third" is new, which makes 4.
    object = std::move(moved);
    object["first"];
    object["aXbYc"];
    object["third"];
    EXPECT_EQ(object.Size(), 4u);
}

TEST(ElementModelTest, AssignmentFromItselfAndFromItsOwnMember)
{
    UnknownElement element;
    element["a"]["b"] = String("deep");
    const UnknownElement before = element;
    UnknownElement& alias = element;
    // Assigning an element to itself must not clear the content before it has been read.
    element = alias;
    EXPECT_EQ(element, before);

    // The source lives inside the element being replaced, so its content has to be secured before
    // the old tree is released. What remains is the inner object with "b".
    element = element["a"];
    UnknownElement expected;
    expected["b"] = String("deep");
    EXPECT_EQ(element, expected);

    UnknownElement moved = std::move(element);
    EXPECT_EQ(moved, expected);
    EXPECT_TRUE(element.Is<Null>()); // NOLINT(bugprone-use-after-move): a moved-from element is Null
}

// Every pair of kinds (scalars are held in the element, objects and arrays
// apart from it) swaps, moves and copies whole, and leaves no value shared.
TEST(ElementModelTest, EveryPairOfKindsSwapsMovesAndCopies)
{
    const std::string longText(64, 'x');
    std::vector<UnknownElement> samples = {UnknownElement(), Boolean(true), String("short"),
                                           String(longText), UInt64(7),     Number(0.5)};
    // emplace_back returns the new Null element, and indexing it turns it into an object in place.
    samples.emplace_back()["member"] = String(longText);
    // Index 1 makes an array of two elements, the first of them Null.
    samples.emplace_back()[1] = String(longText);
    // The eight samples give 64 pairs, including each sample with an equal one, so both changes of
    // kind and replacements within a kind are covered.
    for (const UnknownElement& first : samples) {
        for (const UnknownElement& second : samples) {
            UnknownElement a = first;
            UnknownElement b = second;
            // A swap may have to exchange a value held inside one element with a container held
            // apart by the other; each side must end up with the other's whole value.
            a.Swap(b);
            EXPECT_EQ(a, second);
            EXPECT_EQ(b, first);

            UnknownElement target = first;
            UnknownElement source = second;
            // The target already holds a value, so the move must drop the old one and leave the
            // source Null.
            target = std::move(source);
            EXPECT_EQ(target, second);
            EXPECT_TRUE(source.Is<Null>()); // NOLINT(bugprone-use-after-move): a moved-from element is Null

            UnknownElement copy = first;
            copy = second;
            EXPECT_EQ(copy, second);
            copy = Null();
            EXPECT_EQ(second, UnknownElement(second));
        }
    }
}

// A value of each kind, copied or moved, assigned over an element of each
// kind: the element then equals one made of the value, and a copied value
// stays as it was.
TEST(ElementModelTest, EveryKindOfValueAssignedOverEveryKind)
{
    // Long text again, so that a buffer shared or released twice would have a chance to show.
    const std::string longText(64, 'x');
    std::vector<UnknownElement> starts = {UnknownElement(), Boolean(true), String("short"),
                                          String(longText), UInt64(7),     Number(0.5)};
    starts.emplace_back()["member"] = String(longText);
    starts.emplace_back()[1] = String(longText);

    Object object;
    object["member"] = String(longText);
    object["other"] = UInt64(2);
    Array array;
    array[2] = Number(1.5);
    struct Case {
        UnknownElement expected;
        // The sources are passed as arguments because a lambda with captures could not be stored
        // in this pointer.
        void (*assign)(UnknownElement&, const Object&, const Array&, const std::string&);
    };
    // Objects, arrays and strings come twice, once copied from a named value and once moved from a
    // temporary. The ten rows over eight starts give 80 assignments.
    const Case cases[] = {
        {object, [](UnknownElement& e, const Object& o, const Array&, const std::string&) { e = o; }},
        {object, [](UnknownElement& e, const Object& o, const Array&, const std::string&) { e = Object(o); }},
        {array, [](UnknownElement& e, const Object&, const Array& a, const std::string&) { e = a; }},
        {array, [](UnknownElement& e, const Object&, const Array& a, const std::string&) { e = Array(a); }},
        {String(longText),
         [](UnknownElement& e, const Object&, const Array&, const std::string& t) {
             // The named constant forces the copying form; the row after this one passes a
             // temporary.
             const String text(t);
             e = text;
         }},
        {String(longText),
         [](UnknownElement& e, const Object&, const Array&, const std::string& t) { e = String(t); }},
        {Number(2.5),
         [](UnknownElement& e, const Object&, const Array&, const std::string&) { e = Number(2.5); }},
        {UInt64(9),
         [](UnknownElement& e, const Object&, const Array&, const std::string&) { e = UInt64(9); }},
        {Boolean(false),
         [](UnknownElement& e, const Object&, const Array&, const std::string&) { e = Boolean(false); }},
        {Null(), [](UnknownElement& e, const Object&, const Array&, const std::string&) { e = Null(); }},
    };
    const UnknownElement objectBefore = object;
    const UnknownElement arrayBefore = array;
    for (const UnknownElement& start : starts) {
        for (const Case& c : cases) {
            // Each case gets a fresh copy of the start, so no assignment sees the result of an
            // earlier one.
            UnknownElement target = start;
            c.assign(target, object, array, longText);
            EXPECT_EQ(target, c.expected);
        }
    }
    // After all the assignments the shared sources must still equal the copies taken before the
    // loop.
    EXPECT_EQ(UnknownElement(object), objectBefore);
    EXPECT_EQ(UnknownElement(array), arrayBefore);
}

// An element given an object or array while it holds one keeps it and
// takes the new content in; one given a value from its own subtree, copied
// or moved, ends up holding just that value.
TEST(ElementModelTest, ValuesAssignedFromTheElementsOwnSubtree)
{
    UnknownElement element;
    // The conversion turns the Null into an object, and this reference remembers which one, for
    // the address check below.
    Object& held = element;
    Object replacement;
    replacement["new"] = UInt64(1);
    element = replacement;
    // The object is reused and not replaced, so references to it taken earlier stay valid and show
    // the new content.
    EXPECT_EQ(&static_cast<Object&>(element), &held);
    EXPECT_EQ(held, replacement);

    UnknownElement expected;
    expected["c"] = String(std::string(40, 'c'));
    element["a"]["b"] = expected;
    // The source sits two levels inside the object that receives it. Clearing the receiver first
    // would destroy the source, and the leftover "new" and "a" members must be gone afterwards.
    element = element["a"]["b"].CastTo<Object>();
    EXPECT_EQ(element, expected);

    element["a"]["b"] = expected;
    // The same nesting with a move: the value is taken from a tree that the assignment itself
    // discards.
    element = std::move(element["a"]["b"].ConvertTo<Object>());
    EXPECT_EQ(element, expected);

    element["list"][1] = String("kept");
    // Here the kind changes too: the element is an object and becomes the array that was one of
    // its own members, including the Null at index 0.
    element = std::move(element["list"].ConvertTo<Array>());
    UnknownElement list;
    list[1] = String("kept");
    EXPECT_EQ(element, list);

    // The element goes from array to string while that string is still stored inside the array.
    element = element[1].CastTo<String>();
    EXPECT_EQ(element, UnknownElement(String("kept")));
    // Source and destination are now the same string, so the move must not empty it.
    element = std::move(element.ConvertTo<String>());
    EXPECT_EQ(element, UnknownElement(String("kept")));
}

TEST(ElementModelTest, MovingAMemberIntoItsOwnParent)
{
    UnknownElement element;
    // The long text and the number let the move show that a heap-held and a plain value both
    // arrive.
    element["a"]["b"] = String(std::string(40, 'b'));
    element["a"]["c"] = Number(1);
    UnknownElement expected;
    expected["b"] = String(std::string(40, 'b'));
    expected["c"] = Number(1);
    // The member is inside the element being assigned, so it has to be detached before the old
    // object goes. The element then holds "b" and "c" directly.
    element = std::move(element["a"]);
    EXPECT_EQ(element, expected);

    // A second step does the same with a string member, and the enclosing object gives way to a
    // plain String.
    element = std::move(element["b"]);
    EXPECT_EQ(element, UnknownElement(String(std::string(40, 'b'))));
}

TEST(ElementModelTest, VisitorsSeeTheKind)
{
    // Records which overload was called, which tells the kind that the element really holds.
    struct KindNamer : ConstVisitor {
        std::string kind;
        void Visit(const Null&) override { kind = "null"; }
        void Visit(const Boolean&) override { kind = "boolean"; }
        void Visit(const String&) override { kind = "string"; }
        void Visit(const UInt64&) override { kind = "uint64"; }
        void Visit(const Number&) override { kind = "number"; }
        void Visit(const Object&) override { kind = "object"; }
        void Visit(const Array&) override { kind = "array"; }
        void Visit(const Written&) override { kind = "written"; }
    };
    // Changes values through the mutable references it is given; the containers are left alone.
    struct Doubler : Visitor {
        void Visit(Null&) override {}
        void Visit(Boolean&) override {}
        void Visit(String& s) override { s.Value() += s.Value(); }
        void Visit(UInt64& u) override { u.Value() *= 2; }
        void Visit(Number& n) override { n.Value() *= 2; }
        void Visit(Object&) override {}
        void Visit(Array&) override {}
        void Visit(Written&) override {}
    };
    const std::pair<UnknownElement, const char*> cases[] = {
        {Null(), "null"},      {Boolean(true), "boolean"}, {String("s"), "string"}, {UInt64(1), "uint64"},
        {Number(1), "number"}, {Object(), "object"},       {Array(), "array"},
    };
    for (const auto& c : cases) {
        KindNamer namer;
        // Accept picks the overload by the stored kind, though the static type is the same for
        // each row.
        c.first.Accept(namer);
        EXPECT_EQ(namer.kind, c.second);
    }
    UnknownElement text = String("ab");
    Doubler doubler;
    // The visitor works on the stored value itself, so the element reads "abab" afterwards without
    // any assignment.
    text.Accept(doubler);
    EXPECT_EQ(text, UnknownElement(String("abab")));
}

} // namespace
