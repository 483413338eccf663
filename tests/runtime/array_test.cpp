// Array<T>: shared empty arrays, defaults, copies, resizing and layout.
#include <cstdint>

#include "tests/runtime/gc_fixture.h"
#include "tests/runtime/string_printer.h"

namespace {

TEST_F(Collector, EmptyArrayIsOneSharedRepresentationPerTypeNeverCounted) {
    int alloced = gc_alloced_bytes;
    Array<int> a(0);
    Array<int> b(0);
    Array<int> c;
    EXPECT_EQ(a.rep, b.rep);
    EXPECT_EQ(a.rep, c.rep);
    EXPECT_EQ(a.rep, &Array<int>::nullRep);
    EXPECT_NE(static_cast<void*>(&Array<float>::nullRep), static_cast<void*>(&Array<int>::nullRep));
    EXPECT_EQ(a.rep->flags & 3, 3);
    EXPECT_EQ(a.Length(), 0);
    EXPECT_EQ(gc_alloced_bytes, alloced);

    // Never marked, moved or freed, whatever the cycle.
    gc_mark(a);
    gc_mark_q(Array<Counted*>());
    gc_full_finish();
    gc_full_finish();
    EXPECT_EQ(a.rep->flags & 3, 3);
    EXPECT_EQ(a.rep->next, a.rep);
}

TEST_F(Collector, NewArraysHoldDefaultsAndCarryTheirSize) {
    Array<int> ints(5);
    Array<float> floats(2);
    Array<bool> bools(512);
    Array<String> strings(4);
    Array<Counted*> objects(3);
    for (int v : ints)
        EXPECT_EQ(v, 0);
    for (float v : floats)
        EXPECT_EQ(v, 0.0f);
    for (bool v : bools)
        EXPECT_FALSE(v);
    for (const String& v : strings)
        EXPECT_EQ(v.Identity(), &String::nullRep);
    for (Counted* v : objects)
        EXPECT_EQ(v, nullptr);
    EXPECT_EQ(bools.Length(), 512);
    // Header and length, then one byte per bool, rounded up to a multiple of 8.
    EXPECT_EQ(bools.rep->flags & ~7, (Array<bool>::kDataOffset + 512 + 7) & ~7);
}

TEST_F(Collector, ElementsFollowTheLengthDirectly) {
    Array<int> ints(2);
    Array<String> strings(2);
    const char* afterLength = reinterpret_cast<const char*>(&ints.rep->length + 1);
    EXPECT_EQ(reinterpret_cast<const char*>(&ints[0]), afterLength);
    EXPECT_GE(reinterpret_cast<const char*>(&strings[0]),
              reinterpret_cast<const char*>(&strings.rep->length + 1));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&strings[0]) % alignof(String), 0u);
}

TEST_F(Collector, CopyConstructorCopiesElements) {
    const int values[] = {4, 5, 6};
    Array<int> a(values, 3);
    ASSERT_EQ(a.Length(), 3);
    EXPECT_EQ(a[2], 6);
    EXPECT_EQ(Array<int>(values, 0).rep, &Array<int>::nullRep);
}

struct ResizeCase {
    int from;
    int to;
};
class ArrayResize : public Collector, public testing::WithParamInterface<ResizeCase> {};
TEST_P(ArrayResize, KeepsTheFirstElementsAndMarksTheNewArray) {
    Array<String> a(GetParam().from);
    for (int i = 0; i < a.Length(); ++i)
        a[i] = String(i + 1);
    Array<String> b = a.Resize(GetParam().to);
    ASSERT_EQ(b.Length(), GetParam().to);
    for (int i = 0; i < b.Length(); ++i)
        EXPECT_EQ(b[i], i < a.Length() ? String(i + 1) : String()) << i;
    if (GetParam().to > 0) {
        EXPECT_NE(b.rep, a.rep);
        EXPECT_TRUE(OnList(gc_marked_list, b.rep)); // survives the cycle while the caller stores it
    } else {
        EXPECT_EQ(b.rep, &Array<String>::nullRep);
    }
}
INSTANTIATE_TEST_SUITE_P(Table, ArrayResize,
                         testing::Values(ResizeCase{0, 10}, ResizeCase{3, 10}, ResizeCase{10, 4},
                                         ResizeCase{4, 4}, ResizeCase{5, 0}));

TEST_F(Collector, StoringAnArrayGoesThroughTheBarrier) {
    Counted* holder = new Counted;
    gc_assign(g_testRoot, holder);
    gc_full_finish();
    gc_mark_queued(INT32_MAX);
    Array<int> field;
    Array<int> fresh(4);
    gc_assign(field, fresh);
    EXPECT_EQ(field, fresh);
    EXPECT_TRUE(OnList(gc_queued_list, fresh.rep));
}

TEST(ObjectBase, IdentityComparisonAndDebugText) {
    Object* a = new Object;
    Object* b = new Object;
    EXPECT_TRUE(a->Equals(a));
    EXPECT_FALSE(a->Equals(b));
    EXPECT_EQ(a->Compare(a), 0);
    EXPECT_EQ(a->Compare(b), static_cast<int>(reinterpret_cast<intptr_t>(a) - reinterpret_cast<intptr_t>(b)));
    EXPECT_EQ(a->debug(), String("+Object\n"));
    EXPECT_EQ(a->m_new(), a);
}

} // namespace
