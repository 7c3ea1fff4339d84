#include "sse/HypotSse.h"

#include <gtest/gtest.h>

// The page's second and third cells stay 0 (draw_grad keeps nothing
// there), so the product is 0 whatever the arguments: the answer is 0 and
// so is the double it stores.
TEST(HypotSse, AnswersTheFirstByteOfTheProductOnThePage) {
  struct Case {
    double a, b, c;
  };
  for (const Case& c : {Case{3.0, 4.0, 5.0}, Case{255.9, 256.0, -1.5}, Case{0.0, 0.0, 0.0}, Case{1e300, -1e300, 7.0}}) {
    double out = 99.0;
    EXPECT_EQ(hypot_sse(c.a, c.b, c.c, &out), 0u) << c.a;
    EXPECT_EQ(out, 0.0) << c.a;
  }
}
