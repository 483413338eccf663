// Stacks of objects, interfaces and strings: growth, length changes, copies and search.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/util.h"

namespace {

// Source inherits gc_interface virtually through ISource, so a pointer to it as ISource can differ
// from the Source pointer; the checks below cast before comparing.
class Thing : public Object {};
class ISource : public virtual gc_interface {};
class Source : public Object, public virtual ISource {};
typedef c_StackT<Thing> ThingStack;
typedef c_StackT<ISource> SourceStack;

// Only the first p_Length2 slots are read; slots past the length may still exist in m_data.
std::vector<std::string> Texts(c_Stack2* s) {
    std::vector<std::string> out;
    for (int i = 0; i < s->p_Length2(); ++i)
        out.push_back(s->p_Get(i).ToUtf8());
    return out;
}

// Every push into a full array replaces it by one of size length * 2 + 10.
struct GrowthCase {
    int pushes;
    int capacity;
};
class StackGrowth : public testing::TestWithParam<GrowthCase> {};
TEST_P(StackGrowth, ObjectStackCapacity) {
    ThingStack* s = (new ThingStack)->m_new();
    for (int i = 0; i < GetParam().pushes; ++i)
        s->p_Push(new Thing);
    EXPECT_EQ(s->p_Length2(), GetParam().pushes);
    EXPECT_EQ(s->m_data.Length(), GetParam().capacity);
}
TEST_P(StackGrowth, StringStackCapacity) {
    c_Stack2* s = (new c_Stack2)->m_new();
    for (int i = 0; i < GetParam().pushes; ++i)
        s->p_Push4(String(i));
    EXPECT_EQ(s->p_Length2(), GetParam().pushes);
    EXPECT_EQ(s->m_data.Length(), GetParam().capacity);
    if (GetParam().pushes > 0) {
        EXPECT_EQ(s->p_Get(GetParam().pushes - 1), String(GetParam().pushes - 1));
    }
}
// From an empty array the first push gives 0 * 2 + 10 = 10 slots; the eleventh gives 10 * 2 + 10 =
// 30 and the thirty-first gives 30 * 2 + 10 = 70.
INSTANTIATE_TEST_SUITE_P(Table, StackGrowth,
                         testing::Values(GrowthCase{0, 0}, GrowthCase{1, 10}, GrowthCase{10, 10},
                                         GrowthCase{11, 30}, GrowthCase{30, 30}, GrowthCase{31, 70}));

TEST(StringStack, ShrinkingFillsGivenUpSlotsWithTheEmptyString) {
    c_Stack2* s = (new c_Stack2)->m_new();
    for (const char* t : {"a", "b", "c", "d", "e"})
        s->p_Push4(String(t));
    // p_Length returns the new length; slots 3 and 4 are reset to the shared empty string rep, so
    // "d" and "e" are released rather than kept in unused slots.
    EXPECT_EQ(s->p_Length(3), 3);
    EXPECT_EQ(Texts(s), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(s->m_data[3].Identity(), &String::nullRep);
    EXPECT_EQ(s->m_data[4].Identity(), &String::nullRep);
    // Growing back inside the same array shows the reset slots as empty strings, not the old "d"
    // and "e".
    EXPECT_EQ(s->p_Length(5), 5);
    EXPECT_EQ(Texts(s), (std::vector<std::string>{"a", "b", "c", "", ""}));
}

struct LengthCase {
    int length;    // elements before
    int newLength; // requested
    int capacity;  // array size afterwards
};
class StackLength : public testing::TestWithParam<LengthCase> {};
TEST_P(StackLength, GrowsToAtLeastTwiceAndTenMore) {
    c_Stack2* s = (new c_Stack2)->m_new();
    for (int i = 0; i < GetParam().length; ++i)
        s->p_Push4(String("x"));
    s->p_Length(GetParam().newLength);
    EXPECT_EQ(s->p_Length2(), GetParam().newLength);
    EXPECT_EQ(s->m_data.Length(), GetParam().capacity);
    for (int i = GetParam().length; i < GetParam().newLength; ++i)
        EXPECT_EQ(s->p_Get(i).Length(), 0);
}
// The new capacity is the larger of the requested length and length * 2 + 10 when the array is too
// small: {10, 12} gives max(12, 30) = 30 and {10, 50} gives 50, while {3, 8} fits the 10 slots
// already there and keeps them.
INSTANTIATE_TEST_SUITE_P(Table, StackLength,
                         testing::Values(LengthCase{0, 0, 0}, LengthCase{0, 4, 10}, LengthCase{0, 25, 25},
                                         LengthCase{10, 12, 30}, LengthCase{10, 50, 50},
                                         LengthCase{3, 8, 10}));

TEST(StringStack, ClearEmptiesEverySlotInUse) {
    c_Stack2* s = (new c_Stack2)->m_new();
    String text = String("held ") + String("text");
    s->p_Push4(text);
    s->p_Push4(text);
    // Three references: the local text and the two slots.
    EXPECT_EQ(text.RefCount(), 3);
    s->p_Clear();
    EXPECT_EQ(s->p_Length2(), 0);
    // Clear drops both slot references and leaves the caller's own.
    EXPECT_EQ(text.RefCount(), 1);
}

TEST(StringStack, PushRangesCopiesAndArrays) {
    Array<String> src = String("a,b,c,d").Split(String(","));
    c_Stack2* s = (new c_Stack2)->m_new2(src);
    EXPECT_NE(s->m_data, src); // a copy, not the caller's array
    EXPECT_EQ(Texts(s), (std::vector<std::string>{"a", "b", "c", "d"}));
    // p_Push5 takes an offset and a count: (1, 2) appends b and c, a count of zero or less appends
    // nothing, and p_Push6 appends from offset 3 to the end, which is d.
    s->p_Push5(src, 1, 2);
    s->p_Push5(src, 0, 0);
    s->p_Push5(src, 0, -3);
    s->p_Push6(src, 3);
    EXPECT_EQ(Texts(s), (std::vector<std::string>{"a", "b", "c", "d", "b", "c", "d"}));
    Array<String> out = s->p_ToArray();
    EXPECT_EQ(out.Length(), 7);
    EXPECT_EQ(out[6], String("d"));
    // An empty stack gives the shared null array rather than a fresh empty one.
    EXPECT_EQ((new c_Stack2)->m_new()->p_ToArray().rep, &Array<String>::nullRep);
}

TEST(StringStack, JoinsItsElements) {
    c_StringStack* s = (new c_StringStack)->m_new2();
    // Joining an empty stack gives an empty string.
    EXPECT_EQ(s->p_Join(String(",")).Length(), 0);
    for (const char* t : {"a", "b", "c"})
        s->p_Push4(String(t));
    EXPECT_EQ(s->p_Join(String(",")), String("a,b,c"));
}

TEST(ObjectStack, PushRangesCopiesAndArrays) {
    Array<Thing*> things(4);
    for (int i = 0; i < 4; ++i)
        gc_assign(things[i], new Thing);
    ThingStack* s = (new ThingStack)->m_new2(things);
    EXPECT_EQ(s->p_Length2(), 4);
    // The range push appends things[2] and things[3] at positions 4 and 5, and the offset push
    // appends things[3] again at 6.
    s->p_Push2(things, 2, 2);
    s->p_Push3(things, 3);
    ASSERT_EQ(s->p_Length2(), 7);
    EXPECT_EQ(s->p_Get(4), things[2]);
    EXPECT_EQ(s->p_Get(6), things[3]);
    Array<Thing*> out = s->p_ToArray();
    EXPECT_EQ(out.Length(), 7);
    EXPECT_EQ(out[0], things[0]);
    EXPECT_EQ((new ThingStack)->m_new()->p_ToArray().rep, &Array<Thing*>::nullRep);
}

TEST(InterfaceStack, ContainsComparesIdentity) {
    SourceStack* s = (new SourceStack)->m_new();
    Source* a = new Source;
    Source* b = new Source;
    s->p_Push7(a);
    EXPECT_TRUE(s->p_Contains2(a));
    EXPECT_FALSE(s->p_Contains2(b));
    EXPECT_TRUE(s->p_Equals(a, a));
    EXPECT_FALSE(s->p_Equals(a, b));
    s->p_Push7(b);
    // Shrinking to 1 nulls slot 1, so b is no longer found and is no longer held.
    s->p_Length(1);
    EXPECT_FALSE(s->p_Contains2(b)); // slots given up hold m_NIL (null)
    EXPECT_EQ(s->m_data[1], nullptr);
    EXPECT_EQ(s->p_Get(0), static_cast<ISource*>(a));
}

TEST(InterfaceStack, RemoveEachKeepsTheOthersInOrder) {
    SourceStack* s = (new SourceStack)->m_new();
    Source* a = new Source;
    Source* b = new Source;
    Source* c = new Source;
    for (Source* x : {a, b, a, c, a})
        s->p_Push7(x);
    // p_RemoveEach returns the length left over, not how many it removed: three a's leave 2 of 5.
    EXPECT_EQ(s->p_RemoveEach(a), 2);
    ASSERT_EQ(s->p_Length2(), 2);
    EXPECT_EQ(s->p_Get(0), static_cast<ISource*>(b));
    EXPECT_EQ(s->p_Get(1), static_cast<ISource*>(c));
    // The vacated tail slots are cleared, so removed elements are not kept alive by the array.
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(s->m_data[i], nullptr) << "slot " << i << " still holds a removed element";
    EXPECT_EQ(s->p_RemoveEach(a), 2) << "removing what is absent changes nothing";
    EXPECT_EQ(s->p_RemoveEach(c), 1);
    EXPECT_EQ(s->p_Get(0), static_cast<ISource*>(b));
}

// The stack's array is its one reference: elements survive through it.
SourceStack* g_sources;
// Root callback: the collector reaches the stack and, through its array, every element.
void MarkSources() {
    gc_mark_q(g_sources);
}

TEST(InterfaceStack, ElementsSurviveCollectionThroughTheStack) {
    gc_register_roots(MarkSources);
    gc_assign(g_sources, (new SourceStack)->m_new());
    std::vector<gc_object*> pushed;
    for (int i = 0; i < 25; ++i) {
        Source* src = new Source;
        g_sources->p_Push7(src);
        pushed.push_back(src);
    }
    // Nothing refers to this one, so its arrival on the free list proves the sweep ran.
    new Source; // garbage beside them
    for (int i = 0; i < 3; ++i)
        gc_full_finish();
    ASSERT_NE(gc_free_list.next, &gc_free_list);
    for (gc_object* o = gc_free_list.next; o != &gc_free_list; o = o->next) {
        // The backing array must survive as well as the elements it holds.
        EXPECT_NE(o, g_sources->m_data.rep);
        for (gc_object* p : pushed)
            EXPECT_NE(o, p);
    }
    gc_assign(g_sources, nullptr);
}

} // namespace
