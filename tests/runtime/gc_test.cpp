// The incremental collector: allocation, marking, sweeping, destruction and the step rule.
#include <climits>
#include <cstdint>

#include "tests/runtime/gc_fixture.h"

namespace {

int SizeOf(const gc_object* p) {
    return p->flags & ~7;
}

TEST_F(Collector, NewObjectIsUnmarkedLastOnTheUnmarkedListAndCounted) {
    int alloced = gc_alloced_bytes;
    int fresh = gc_new_bytes;
    Counted* p = new Counted;
    EXPECT_EQ(p->flags & 3, gc_markbit);
    EXPECT_EQ(SizeOf(p), static_cast<int>((sizeof(Counted) + 7) & ~7u));
    EXPECT_EQ(gc_unmarked_list.prev, p);
    EXPECT_EQ(gc_alloced_bytes, alloced + SizeOf(p));
    EXPECT_EQ(gc_new_bytes, fresh + SizeOf(p));
}

TEST_F(Collector, ObjectReachableOnlyFromARootSurvivesFullFinishes) {
    Counted* kept = new Counted;
    gc_assign(g_testRoot, kept);
    for (int i = 0; i < 3; ++i)
        gc_full_finish();
    gc_reclaim(0);
    new Counted; // an allocation that would destroy garbage
    EXPECT_EQ(Counted::destroyed, 0);
    EXPECT_FALSE(OnList(gc_free_list, kept));
    EXPECT_TRUE(OnList(gc_queued_list, kept)); // the roots are queued again for the next cycle
}

TEST_F(Collector, UnreachableObjectIsDestroyedByALaterAllocationNotAtTheSweep) {
    Counted* lost = new Counted;
    int size = SizeOf(lost);
    gc_full_finish();
    EXPECT_TRUE(OnList(gc_free_list, lost));
    EXPECT_EQ(gc_free_bytes, size);
    EXPECT_EQ(Counted::destroyed, 0);

    new Counted;
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_EQ(gc_free_bytes, 0);
    EXPECT_EQ(ListCount(gc_free_list), 0);
}

TEST_F(Collector, EachAllocationDestroysAboutItsOwnSizeOldestFirst) {
    Counted* first = new Counted;
    Counted* second = new Counted;
    gc_full_finish();
    ASSERT_EQ(gc_free_list.next, first);
    new Counted; // pays for one object of its size
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_EQ(gc_free_list.next, second);
    EXPECT_EQ(gc_free_bytes, SizeOf(second));
}

TEST_F(Collector, SweepWithoutGarbageLeavesTheFreeListAlone) {
    Counted* kept = new Counted;
    gc_assign(g_testRoot, kept);
    gc_full_finish();
    ASSERT_EQ(ListCount(gc_free_list), 0);
    int freeBytes = gc_free_bytes;
    int bit = gc_markbit;
    gc_full_finish();
    EXPECT_EQ(ListCount(gc_free_list), 0);
    EXPECT_EQ(gc_free_bytes, freeBytes);
    EXPECT_NE(gc_markbit, bit);
}

// The write barrier: an object created after its holder was scanned must be
// queued by the store, or the sweep would take it.
TEST_F(Collector, StoreIntoAScannedObjectKeepsTheNewObjectThroughTheBarrier) {
    Counted* holder = new Counted;
    gc_assign(g_testRoot, holder);
    gc_full_finish();
    gc_mark_queued(INT_MAX); // holder is now scanned (black)
    ASSERT_TRUE(OnList(gc_marked_list, holder));

    Counted* stored = new Counted;
    gc_assign(holder->m_ref, stored);
    EXPECT_TRUE(OnList(gc_queued_list, stored));
    gc_full_finish();
    EXPECT_FALSE(OnList(gc_free_list, stored));
}

TEST_F(Collector, StoreWithoutTheBarrierIntoAScannedObjectLosesTheObject) {
    Counted* holder = new Counted;
    gc_assign(g_testRoot, holder);
    gc_full_finish();
    gc_mark_queued(INT_MAX);
    Counted* stored = new Counted;
    holder->m_ref = stored; // what the barrier exists to prevent
    gc_full_finish();
    EXPECT_TRUE(OnList(gc_free_list, stored));
}

TEST_F(Collector, QueuedMarkWaitsImmediateMarkScansAtOnce) {
    Counted* a = new Counted;
    Counted* b = new Counted;
    gc_assign(a->m_ref, b); // b is queued by the barrier
    Counted* c = new Counted;
    Counted* d = new Counted;
    c->m_ref = d;

    gc_mark_q(a);
    EXPECT_TRUE(OnList(gc_queued_list, a));
    EXPECT_NE(a->flags & 3, gc_markbit);

    int marked = gc_marked_bytes;
    gc_mark(c);
    EXPECT_TRUE(OnList(gc_marked_list, c));
    EXPECT_TRUE(OnList(gc_queued_list, d)); // its fields are queued, not scanned
    EXPECT_EQ(gc_marked_bytes, marked + SizeOf(c));

    gc_mark(c); // already marked: nothing moves
    EXPECT_EQ(gc_marked_bytes, marked + SizeOf(c));
}

TEST_F(Collector, ArrayOfObjectsMarksItsElementsImmediately) {
    Array<Counted*> arr(3);
    Counted* a = new Counted;
    Counted* b = new Counted;
    // Filled directly (no barrier) so that only the array's own scan can move them.
    arr[0] = a;
    arr[2] = b;
    gc_mark(arr);
    EXPECT_TRUE(OnList(gc_marked_list, arr.rep));
    EXPECT_TRUE(OnList(gc_marked_list, a));
    EXPECT_TRUE(OnList(gc_marked_list, b));
}

TEST_F(Collector, ArrayOfArraysMarksItsInnerArrays) {
    Array<Array<int>> outer(2);
    Array<int> inner(5);
    outer[1] = inner; // filled directly, as above
    gc_mark(outer);
    EXPECT_TRUE(OnList(gc_marked_list, inner.rep));
}

// Pacing: each increment asks for new bytes plus the survivors' share of the
// limit that the new bytes represent.
TEST_F(Collector, IncrementMarksAsManyBytesAsThePaceAsks) {
    Counted* head = new Counted;
    gc_assign(g_testRoot, head);
    Counted* tail = head;
    for (int i = 0; i < 20000; ++i) {
        Counted* next = new Counted;
        gc_assign(tail->m_ref, next);
        tail = next;
    }
    gc_full_finish(); // the chain survives and is queued again from its head
    gc_full_finish();
    ASSERT_EQ(gc_new_bytes, 0);
    ASSERT_EQ(gc_marked_bytes, 0);

    Array<uint8_t> fresh(4000); // new bytes this cycle
    int64_t survivors = gc_alloced_bytes - gc_new_bytes;
    int64_t tomark = gc_new_bytes + survivors * gc_new_bytes / GC_LIMIT;
    gc_collect_step();
    EXPECT_GE(gc_marked_bytes, tomark);
    EXPECT_LT(gc_marked_bytes, tomark + SizeOf(head)); // stops as soon as the pace is met
    EXPECT_FALSE(OnList(gc_marked_list, tail));
}

TEST_F(Collector, EnoughNewBytesTriggerTheFullFinish) {
    int bit = gc_markbit;
    gc_collect_step();
    EXPECT_EQ(gc_markbit, bit); // an increment only
    for (int i = 0; i < 9; ++i)
        Array<uint8_t> big(1 << 20);
    gc_collect_step();
    EXPECT_NE(gc_markbit, bit);
    EXPECT_EQ(gc_new_bytes, 0);
    EXPECT_GT(gc_free_bytes, 9 << 20);
}

struct ExternalCase {
    int bytes;
    bool finishes;
};
class CollectorExternal : public Collector, public testing::WithParamInterface<ExternalCase> {};
TEST_P(CollectorExternal, LargeNativeBuffersBringTheFullFinish) {
    const int before = gc_ext_new_bytes.load();
    const int bit = gc_markbit;
    gc_ext_malloced(GetParam().bytes);
    gc_collect_step();
    EXPECT_EQ(gc_markbit != bit, GetParam().finishes);
    if (GetParam().finishes) {
        EXPECT_EQ(gc_ext_new_bytes.load(), 0);
        EXPECT_EQ(gc_new_bytes, 0);
    } else {
        EXPECT_EQ(gc_ext_new_bytes.load(), before + GetParam().bytes);
        gc_ext_new_bytes.fetch_sub(GetParam().bytes);
    }
}
INSTANTIATE_TEST_SUITE_P(Table, CollectorExternal,
                         testing::Values(ExternalCase{1 << 20, false}, ExternalCase{GC_LIMIT / 2, false},
                                         ExternalCase{GC_LIMIT + 1, true}, ExternalCase{64 << 20, true}));

// Small blocks come back through the per-size cache: a destroyed 48-byte
// block is the next one handed out for 41 to 48 bytes, not for 49 to 56.
struct ReuseCase {
    int elements; // Array<uint8_t> of this many bytes after the header
    bool reused;
};
class CollectorCache : public Collector, public testing::WithParamInterface<ReuseCase> {};
TEST_P(CollectorCache, DestroyedBlockIsReusedBySameSizeClass) {
    const int header = Array<uint8_t>::kDataOffset;
    Array<uint8_t> garbage(48 - header);
    ASSERT_EQ(SizeOf(garbage.rep), 48);
    void* block = garbage.rep;
    garbage = Array<uint8_t>();
    gc_full_finish();
    ASSERT_TRUE(OnList(gc_free_list, static_cast<gc_object*>(block)));

    Array<uint8_t> next(GetParam().elements);
    EXPECT_EQ(static_cast<void*>(next.rep) == block, GetParam().reused);
    EXPECT_EQ(gc_free_bytes, 0); // destroyed to pay for the new one either way
}
INSTANTIATE_TEST_SUITE_P(Table, CollectorCache,
                         testing::Values(ReuseCase{41 - Array<uint8_t>::kDataOffset, true},
                                         ReuseCase{44 - Array<uint8_t>::kDataOffset, true},
                                         ReuseCase{48 - Array<uint8_t>::kDataOffset, true},
                                         ReuseCase{49 - Array<uint8_t>::kDataOffset, false}));

TEST_F(Collector, ArrayOfStringsReleasesItsStringsWhenDestroyedNotWhenSwept) {
    String text = String("shared ") + String("text");
    ASSERT_EQ(text.RefCount(), 1);
    {
        Array<String> arr(3);
        arr[0] = text;
        arr[2] = text;
    }
    EXPECT_EQ(text.RefCount(), 3);
    gc_full_finish();
    EXPECT_EQ(text.RefCount(), 3);
    gc_reclaim(0);
    EXPECT_EQ(text.RefCount(), 1);
}

// Interfaces are reached through a type-safe conversion to the object.
class ITestIface : public virtual gc_interface {
public:
    virtual int Value() = 0;
};
class Implementer : public Object, public virtual ITestIface {
public:
    static int destroyed;
    ~Implementer() override { ++destroyed; }
    int Value() override { return 7; }
};
int Implementer::destroyed = 0;
ITestIface* g_iface;
void MarkIfaceRoot() {
    gc_mark_q(g_iface);
}

TEST_F(Collector, ObjectHeldThroughAnInterfaceRootSurvives) {
    gc_register_roots(MarkIfaceRoot);
    Implementer::destroyed = 0;
    gc_assign(g_iface, new Implementer);
    new Implementer; // held by nothing
    gc_full_finish();
    gc_full_finish();
    gc_reclaim(0);
    EXPECT_EQ(Implementer::destroyed, 1);
    EXPECT_EQ(g_iface->Value(), 7);
    gc_assign(g_iface, nullptr);
}

// A collected class whose gc_object part does not start the allocated block.
class Unrelated {
public:
    virtual ~Unrelated() {}
    long long payload[3] = {1, 2, 3};
};
class Offset : public Unrelated, public Object {
public:
    static int destroyed;
    ~Offset() override { ++destroyed; }
};
int Offset::destroyed = 0;

TEST_F(Collector, ObjectWhoseHeaderIsNotAtTheBlockStartIsCollectedWhole) {
    Offset::destroyed = 0;
    Offset* o = new Offset;
    gc_object* header = o;
    ASSERT_NE(static_cast<void*>(header), static_cast<void*>(o));
    EXPECT_EQ(gc_unmarked_list.prev, header);
    EXPECT_EQ(SizeOf(header), static_cast<int>((sizeof(Offset) + 7) & ~7u));
    gc_full_finish();
    gc_reclaim(0);
    EXPECT_EQ(Offset::destroyed, 1);
}

// In C++17 the outer block is allocated before its new-initializer runs.
class Wrapper : public Object {
public:
    explicit Wrapper(Counted* inner) : m_inner(inner) {}
    Counted* m_inner;
    void mark() override { gc_mark_q(m_inner); }
};

TEST_F(Collector, AllocationInsideANewInitializerLinksBothObjects) {
    Wrapper* outer = new Wrapper(new Counted);
    EXPECT_TRUE(OnList(gc_unmarked_list, outer));
    EXPECT_TRUE(OnList(gc_unmarked_list, outer->m_inner));
    EXPECT_EQ(outer->flags & 3, gc_markbit);
    EXPECT_EQ(SizeOf(outer), static_cast<int>((sizeof(Wrapper) + 7) & ~7u));
    EXPECT_EQ(SizeOf(outer->m_inner), static_cast<int>((sizeof(Counted) + 7) & ~7u));
}

TEST(CollectorStatics, ObjectsOutsideTheCollectorAreNeverLinkedOrMarked) {
    Object local; // not from gc_object_alloc
    EXPECT_EQ(local.flags, 3);
    int marked = gc_marked_bytes;
    gc_mark(&local);
    gc_mark_q(&local);
    EXPECT_EQ(local.next, &local);
    EXPECT_EQ(gc_marked_bytes, marked);
}

} // namespace
