// BPoint and BRect: both edges inside, intersection and union, moves.
#include <EntryRef.h>
#include <Point.h>
#include <Rect.h>

#include <gtest/gtest.h>

namespace {

// Checks the arithmetic of BRect and BPoint, and the ordering and validity of entry_ref, on small
// values that can be worked out by hand. The rule behind the rectangle cases is that right and
// bottom belong to the rectangle, so equal edges still hold one point. The tests compare whole
// rectangles and points with ==, so an error in one edge shows.
TEST(Rect, BothEdgesAreInside)
{
    BRect r(0, 0, 500, 501);
    EXPECT_FLOAT_EQ(r.Width(), 500);
    EXPECT_FLOAT_EQ(r.Height(), 501);
    // The width is right minus left, without adding one for the inclusive edge.
    EXPECT_EQ(r.IntegerWidth(), 500);
    // A fractional width is rounded up, 10.2 to 11.
    EXPECT_EQ(BRect(0, 0, 10.2f, 1).IntegerWidth(), 11);
    EXPECT_TRUE(r.Contains(BPoint(500, 501)));
    EXPECT_TRUE(r.Contains(BPoint(0, 0)));
    EXPECT_FALSE(r.Contains(BPoint(500.5f, 0)));
    EXPECT_FALSE(BRect().IsValid());
    EXPECT_TRUE(BRect(3, 3, 3, 3).IsValid()); // a single pixel
    EXPECT_FALSE(BRect().Contains(BPoint(-0.5f, -0.5f)));
}

TEST(Rect, IntersectionAndUnion)
{
    struct Case
    {
        BRect a, b;
        bool intersects;
        BRect intersection, both;
    };
    // Intersection takes the larger left and top and the smaller right and bottom. Rectangles
    // touching at (10, 10) share that one point; with a gap the result is left 11 and right 10,
    // which is invalid and is how a caller recognises no overlap.
    const Case cases[] = {
        {BRect(0, 0, 10, 10), BRect(5, 5, 20, 20), true, BRect(5, 5, 10, 10), BRect(0, 0, 20, 20)},
        {BRect(0, 0, 10, 10), BRect(10, 10, 20, 20), true, BRect(10, 10, 10, 10), BRect(0, 0, 20, 20)},
        {BRect(0, 0, 10, 10), BRect(11, 0, 20, 10), false, BRect(11, 0, 10, 10), BRect(0, 0, 20, 10)},
        {BRect(0, 0, 10, 10), BRect(2, 3, 4, 5), true, BRect(2, 3, 4, 5), BRect(0, 0, 10, 10)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Intersects(c.b), c.intersects);
        EXPECT_EQ(c.b.Intersects(c.a), c.intersects);
        EXPECT_EQ(c.a & c.b, c.intersection);
        EXPECT_EQ((c.a & c.b).IsValid(), c.intersects);
        EXPECT_EQ(c.a | c.b, c.both);
    }
    EXPECT_TRUE(BRect(0, 0, 10, 10).Contains(BRect(2, 3, 4, 5)));
    EXPECT_FALSE(BRect(2, 3, 4, 5).Contains(BRect(0, 0, 10, 10)));
}

TEST(Rect, MovesReturnTheRectangle)
{
    BRect r(10, 20, 30, 40);
    EXPECT_EQ(r.OffsetByCopy(5, -5), BRect(15, 15, 35, 35));
    // Moving to a position keeps the size: 20 wide and 20 high.
    EXPECT_EQ(r.OffsetToCopy(0, 0), BRect(0, 0, 20, 20));
    EXPECT_EQ(r.InsetByCopy(2, 3), BRect(12, 23, 28, 37));
    EXPECT_EQ(r.InsetByCopy(-1, -1), BRect(9, 19, 31, 41));
    EXPECT_EQ(r, BRect(10, 20, 30, 40)); // the copies left it alone
    // The in-place form returns the object itself, so calls can be chained, and the checks below
    // see the moved edges.
    EXPECT_EQ(&r.OffsetBy(1, 1), &r);
    EXPECT_EQ(r.LeftTop(), BPoint(11, 21));
    EXPECT_EQ(r.RightBottom(), BPoint(31, 41));
    // Left and top stay put, so the new right is 11 + 100 and the new bottom 21 + 50.
    r.ResizeTo(100, 50);
    EXPECT_EQ(r, BRect(11, 21, 111, 71));
}

TEST(Point, ArithmeticAndConstrain)
{
    BPoint p(3, 4);
    EXPECT_EQ(p + BPoint(1, 1), BPoint(4, 5));
    EXPECT_EQ(p - BPoint(1, 1), BPoint(2, 3));
    p += BPoint(10, 10);
    EXPECT_EQ(p, BPoint(13, 14));
    // Each coordinate is clamped separately: 13 is pulled back to 10, while 14 already lies within
    // 0 to 20.
    p.ConstrainTo(BRect(0, 0, 10, 20));
    EXPECT_EQ(p, BPoint(10, 14));
    EXPECT_EQ(B_ORIGIN, BPoint(0, 0));
}

TEST(EntryRef, ComparesByFolderThenName)
{
    entry_ref a("/tmp", "a.png"), b("/tmp", "b.png"), c("/var", "a.png");
    EXPECT_TRUE(a < b);
    // Comparing by name first would reverse this, since "a.png" sorts before "b.png".
    EXPECT_TRUE(b < c);
    EXPECT_EQ(a, entry_ref("/tmp", "a.png"));
    EXPECT_NE(a, c);
    EXPECT_TRUE(a.IsSet());
    EXPECT_FALSE(entry_ref().IsSet());
    // A ref counts as set only with an absolute folder and a name free of slashes.
    EXPECT_FALSE(entry_ref("tmp", "a").IsSet());
    EXPECT_FALSE(entry_ref("/tmp", "a/b").IsSet());
}

} // namespace
