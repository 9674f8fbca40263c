// SPDX-License-Identifier: MIT
// Every estimate below works in IEEE double, rounded to nearest, with no fused operations
// (the build says -ffp-contract=off); u = 2^-53 is half a unit in the last place of a
// double, the largest relative error of one rounded operation. Each bound is derived in
// the comment above its function, as a sum of the worst cases of every rounding and of the
// polynomial's truncation; tests measure the errors against MPFR over the ranges plots
// meet, and find them below half the bound.
#include "formula/stored_functions.h"

#include <atomic>
#include <cfloat>
#include <cstdint>

#include "formula/elementary.h"
#include "formula/real.h"

namespace formula::stored {

// A double that rounds once per operation is what the bounds assume; a machine that keeps
// doubles in wider registers takes the elementary functions alone.
#if FLT_EVAL_METHOD == 0
constexpr bool Estimates = true;
#else
constexpr bool Estimates = false;
#endif

namespace {

constexpr std::uint64_t Slack = Real::EstimateSlack(EstimateBits);
constexpr std::uint64_t ArcTanSlack = Real::EstimateSlack(ArcTanEstimateBits);
static_assert(Slack == 8 && ArcTanSlack == 16, "an estimate's slack must stay far below 2048");

constexpr double BitsToDouble(std::uint64_t bits) {
  return __builtin_bit_cast(double, bits);
}
constexpr std::uint64_t DoubleBits(double x) {
  return __builtin_bit_cast(std::uint64_t, x);
}
// 2^n for a normal double.
constexpr double PowerOfTwo(int n) {
  return BitsToDouble(static_cast<std::uint64_t>(n + 1023) << 52);
}
constexpr double Magnitude(double x) {
  return BitsToDouble(DoubleBits(x) & ~(std::uint64_t{1} << 63));
}

// x = hi + lo exactly, hi being x rounded to a double (to nearest, ties to even) on both
// types alike, so that both make the same estimates. False for magnitudes outside
// [2^-900, 2^900] other than 0, infinities and NaN: no function here takes them.
bool SplitIntoDoubles(Extended x, double& hi, double& lo) {
#if VEKTARIS_HARDWARE_EXTENDED
  const long double magnitude = __builtin_fabsl(x);
  if (!(magnitude <= 0x1p900L) || (magnitude != 0 && magnitude < 0x1p-900L)) return false;
  hi = static_cast<double>(x);
  // x - hi needs at most 12 bits, and Sterbenz's lemma makes the subtraction exact.
  lo = static_cast<double>(x - static_cast<long double>(hi));
  return true;
#else
  const ExtendedBits bits = ToBits(x);
  const std::uint64_t sign = static_cast<std::uint64_t>(bits.sign_exponent >> 15) << 63;
  const int biased = bits.sign_exponent & 0x7FFF;
  if (biased == 0 && bits.significand == 0) {
    hi = lo = BitsToDouble(sign);
    return true;
  }
  const int exponent = biased - ExtendedBias;
  if (exponent < -900 || exponent > 900 || (bits.significand >> 63) == 0) return false;
  std::uint64_t top = bits.significand >> 11;  // the 53 bits a double keeps
  auto rest = static_cast<std::int64_t>(bits.significand & 0x7FF);
  if (rest > 0x400 || (rest == 0x400 && (top & 1) != 0)) {
    ++top;
    rest -= 0x800;
  }
  // Where the top bits carry out to 2^53, the fraction's carry moves into the exponent.
  hi = BitsToDouble(sign | ((static_cast<std::uint64_t>(exponent + 1023) << 52) +
                            (top - (std::uint64_t{1} << 52))));
  lo = static_cast<double>(rest) * PowerOfTwo(exponent - 63);
  if (sign != 0) lo = -lo;
  return true;
#endif
}

// x itself where it is a double.
bool ToDouble(Extended x, double& out) {
  double lo = 0;
  return SplitIntoDoubles(x, out, lo) && lo == 0;
}

std::atomic<std::uint64_t> fallbacks{0};

// The store of the elementary function's value, where the estimate cannot tell; out of
// line, so that the estimate's path stays short.
[[gnu::noinline]] Extended Fallback(Extended (*function)(Extended), Extended x) {
  fallbacks.fetch_add(1, std::memory_order_relaxed);
  return Real::Round(function(x));
}

// ln 1, sin 0 and arctan 0 are 0 exactly, which an estimate cannot tell from a magnitude
// too small for a real; the store of 0 is +0 whatever its sign. They come up on every grid
// through the origin or through ±1.
bool ExactZero(bool zero, Extended& stored) {
  if (zero) stored = Extended();
  return zero;
}

constexpr double Shift = 0x1.8p52;  // adding it rounds a magnitude below 2^51 to a whole number

}  // namespace

std::uint64_t Fallbacks() {
  return fallbacks.load(std::memory_order_relaxed);
}

// ---- exp ---------------------------------------------------------------------------------

namespace {
// 2^(j/64), each rounded to nearest: relative error at most u.
constexpr double Exp2Steps[64] = {
    0x1.0000000000000p+0, 0x1.02c9a3e778061p+0, 0x1.059b0d3158574p+0, 0x1.0874518759bc8p+0,
    0x1.0b5586cf9890fp+0, 0x1.0e3ec32d3d1a2p+0, 0x1.11301d0125b51p+0, 0x1.1429aaea92de0p+0,
    0x1.172b83c7d517bp+0, 0x1.1a35beb6fcb75p+0, 0x1.1d4873168b9aap+0, 0x1.2063b88628cd6p+0,
    0x1.2387a6e756238p+0, 0x1.26b4565e27cddp+0, 0x1.29e9df51fdee1p+0, 0x1.2d285a6e4030bp+0,
    0x1.306fe0a31b715p+0, 0x1.33c08b26416ffp+0, 0x1.371a7373aa9cbp+0, 0x1.3a7db34e59ff7p+0,
    0x1.3dea64c123422p+0, 0x1.4160a21f72e2ap+0, 0x1.44e086061892dp+0, 0x1.486a2b5c13cd0p+0,
    0x1.4bfdad5362a27p+0, 0x1.4f9b2769d2ca7p+0, 0x1.5342b569d4f82p+0, 0x1.56f4736b527dap+0,
    0x1.5ab07dd485429p+0, 0x1.5e76f15ad2148p+0, 0x1.6247eb03a5585p+0, 0x1.6623882552225p+0,
    0x1.6a09e667f3bcdp+0, 0x1.6dfb23c651a2fp+0, 0x1.71f75e8ec5f74p+0, 0x1.75feb564267c9p+0,
    0x1.7a11473eb0187p+0, 0x1.7e2f336cf4e62p+0, 0x1.82589994cce13p+0, 0x1.868d99b4492edp+0,
    0x1.8ace5422aa0dbp+0, 0x1.8f1ae99157736p+0, 0x1.93737b0cdc5e5p+0, 0x1.97d829fde4e50p+0,
    0x1.9c49182a3f090p+0, 0x1.a0c667b5de565p+0, 0x1.a5503b23e255dp+0, 0x1.a9e6b5579fdbfp+0,
    0x1.ae89f995ad3adp+0, 0x1.b33a2b84f15fbp+0, 0x1.b7f76f2fb5e47p+0, 0x1.bcc1e904bc1d2p+0,
    0x1.c199bdd85529cp+0, 0x1.c67f12e57d14bp+0, 0x1.cb720dcef9069p+0, 0x1.d072d4a07897cp+0,
    0x1.d5818dcfba487p+0, 0x1.da9e603db3285p+0, 0x1.dfc97337b9b5fp+0, 0x1.e502ee78b3ff6p+0,
    0x1.ea4afa2a490dap+0, 0x1.efa1bee615a27p+0, 0x1.f50765b6e4540p+0, 0x1.fa7c1819e90d8p+0,
};
}  // namespace

// exp(x) = 2^q · 2^(j/64) · exp(r) with n = 64q + j the whole number nearest x · 64/ln 2
// and r = x - n · ln 2/64. ln 2/64 is L1 + L2 to 2^-100; L1 has 39 significant bits, so
// n · L1 is exact for |n| < 2^14 (here |n| <= 8081). The computed r differs from the exact
// one by at most 4u · 0.0055 (three roundings of terms below 0.0055 and |lo| < 2^-46 added
// once) plus 8081 · 2^-100, below 2^-59 in all; since exp'/exp = 1, that is also its
// relative effect. |r| <= 0.00542 (half a step of ln 2/64 and the rounding of n's product),
// where the Taylor polynomial of degree 5 errs by at most r^6/720 · e^0.011 < 2^-54.5
// relatively. Its evaluation: r^2 · (1/2 + ...) is below 1.5e-5 with a relative error of a
// few u, r + that rounds once (below 0.0055 u), and 1 + that once more (u): about 1.01 u.
// The table's value (u) and the product (u) bring the sum to 3.01 u + 2^-54.5 + 2^-59,
// below 3.4 u < 2^-51; the scaling by 2^q is exact within the range allowed.
bool EstimateExp(double hi, double lo, double& estimate) {
  // Beyond, the value lies outside [2^-127, 2^126): exp(-87.5) = 2^-126.2, exp(87) = 2^125.5.
  if (!(hi > -87.5 && hi < 87.0)) return false;
  constexpr double StepsPerUnit = 0x1.71547652b82fep6;  // 64/ln 2; only picks n
  constexpr double L1 = 0x1.62e42fefa4000p-7;
  constexpr double L2 = -0x1.8432a1b0e2634p-49;
  const double n = (hi * StepsPerUnit + Shift) - Shift;
  const double r = ((hi - n * L1) - n * L2) + lo;
  const double r2 = r * r;
  const double tail = r2 * ((0x1p-1 + r * 0x1.5555555555555p-3) +
                            r2 * (0x1.5555555555555p-5 + r * 0x1.1111111111111p-7));
  const double exp_r = 1 + (r + tail);
  const int steps = static_cast<int>(n);
  const int j = steps & 63;
  const int q = (steps - j) / 64;
  estimate = (Exp2Steps[j] * exp_r) * PowerOfTwo(q);
  return true;
}

bool QuickExp(Extended x, Extended& stored) {
  double hi = 0, lo = 0, estimate = 0;
  return Estimates && SplitIntoDoubles(x, hi, lo) && EstimateExp(hi, lo, estimate) &&
         Real::RoundEstimate(estimate, Slack, stored);
}

Extended Exp(Extended x) {
  Extended stored;
  if (QuickExp(x, stored)) return stored;
  return Fallback(elementary::Exp, x);
}

// ---- ln ----------------------------------------------------------------------------------

namespace {
// For x = 2^e · m with m in [1, 2), the row of m's top 7 fraction bits: c near 1/m (near
// 2/m from row 64 on, where m/2 is reduced instead) with 13 significant bits, and
// -ln c = hi + lo with hi a multiple of 2^-44. Rows 0 and 127 hold c = 1, so that the
// logarithm near 1 is the polynomial's alone.
struct LnRow {
  double c, hi, lo;
};
constexpr LnRow LnRows[128] = {
    {0x1.0000000000000p+0, 0x0.0p+0, 0x0.0p+0},
    {0x1.fa10000000000p-1, 0x1.7e38762ca0000p-7, 0x1.8e5f252316acap-48},
    {0x1.f630000000000p-1, 0x1.3d0c443d74000p-6, -0x1.a57e361a1222bp-46},
    {0x1.f260000000000p-1, 0x1.b9e8027e18000p-6, 0x1.18d912c2c0c12p-46},
    {0x1.eea0000000000p-1, 0x1.1ad398c6ce000p-5, -0x1.4f0da4b8b7794p-46},
    {0x1.eaf0000000000p-1, 0x1.5820bc10f0000p-5, -0x1.6105f71a51a59p-46},
    {0x1.e740000000000p-1, 0x1.95e430f8ce000p-5, 0x1.1774c225e2c8dp-47},
    {0x1.e3b0000000000p-1, 0x1.d201b98392000p-5, 0x1.5795e7ab2c280p-46},
    {0x1.e020000000000p-1, 0x1.0748836296000p-4, 0x1.02b5708bed9e8p-46},
    {0x1.dca0000000000p-1, 0x1.254062f0a9000p-4, 0x1.05bf942fcf159p-46},
    {0x1.d930000000000p-1, 0x1.42e64bec26000p-4, 0x1.b9dc6f6d8a62ap-46},
    {0x1.d5d0000000000p-1, 0x1.60380ad427000p-4, -0x1.b9aa9c9a94d52p-46},
    {0x1.d270000000000p-1, 0x1.7dbfe6ea73000p-4, 0x1.ff7327841326ep-47},
    {0x1.cf20000000000p-1, 0x1.9af124d64c000p-4, 0x1.897585039dcc9p-46},
    {0x1.cbe0000000000p-1, 0x1.b7c9832f58000p-4, 0x1.a026b11277c2dp-52},
    {0x1.c8b0000000000p-1, 0x1.d446bd753d000p-4, 0x1.0b1aefb328dccp-46},
    {0x1.c590000000000p-1, 0x1.f0668c7377000p-4, 0x1.4247d9e36699dp-49},
    {0x1.c270000000000p-1, 0x1.065c1148de800p-3, -0x1.b17403902efb3p-47},
    {0x1.bf60000000000p-1, 0x1.1454d89537800p-3, -0x1.f1d21df825404p-46},
    {0x1.bc50000000000p-1, 0x1.22663190ae800p-3, 0x1.65ba28f834013p-46},
    {0x1.b950000000000p-1, 0x1.3046319311000p-3, 0x1.5a4d9b3ee4de8p-52},
    {0x1.b660000000000p-1, 0x1.3df3ab1350800p-3, -0x1.04b149ef93d7cp-46},
    {0x1.b370000000000p-1, 0x1.4bb8af55de800p-3, 0x1.0504b472e3b43p-47},
    {0x1.b090000000000p-1, 0x1.5949cdb873800p-3, -0x1.f21bca6621fbfp-46},
    {0x1.adc0000000000p-1, 0x1.66a5d42a3b000p-3, -0x1.65db3157ff5a0p-46},
    {0x1.aaf0000000000p-1, 0x1.74184f58cc800p-3, -0x1.1b13a052849cep-50},
    {0x1.a830000000000p-1, 0x1.81544a17f6800p-3, -0x1.df9dadb3bd078p-50},
    {0x1.a570000000000p-1, 0x1.8ea64e00e8000p-3, -0x1.eab56aca1c8ebp-50},
    {0x1.a2c0000000000p-1, 0x1.9bc062f270000p-3, -0x1.e2c9f9fd864adp-46},
    {0x1.a020000000000p-1, 0x1.a8a14ffee6800p-3, -0x1.4283515a85d12p-47},
    {0x1.9d80000000000p-1, 0x1.b5971a213b000p-3, -0x1.92bc5f155b886p-46},
    {0x1.9ae0000000000p-1, 0x1.c2a2056105800p-3, 0x1.3f60e6412fe95p-47},
    {0x1.9850000000000p-1, 0x1.cf7214ee35800p-3, -0x1.1849fd065c899p-47},
    {0x1.95d0000000000p-1, 0x1.dc060a284f800p-3, 0x1.23faa75dcdde2p-47},
    {0x1.9350000000000p-1, 0x1.e8ade53f76800p-3, 0x1.9590b43e15575p-49},
    {0x1.90d0000000000p-1, 0x1.f569e58c91000p-3, 0x1.d274a9457b3ddp-49},
    {0x1.8e60000000000p-1, 0x1.00f40470c7400p-2, -0x1.b7968316e83ebp-47},
    {0x1.8c00000000000p-1, 0x1.07138604d5800p-2, 0x1.89cdb16ed4e91p-48},
    {0x1.89a0000000000p-1, 0x1.0d3c7586cd400p-2, 0x1.e42c84c217980p-46},
    {0x1.8740000000000p-1, 0x1.136ef02e82800p-2, 0x1.0be9f3c69f6c0p-46},
    {0x1.84f0000000000p-1, 0x1.1980f2dd42c00p-2, -0x1.21310c1d21842p-47},
    {0x1.82a0000000000p-1, 0x1.1f9c39f74c400p-2, 0x1.575455507575bp-46},
    {0x1.8060000000000p-1, 0x1.2596410df9800p-2, -0x1.c60fa216f1b21p-46},
    {0x1.7e20000000000p-1, 0x1.2b9943b06bc00p-2, 0x1.75ff59dbe676ep-46},
    {0x1.7bf0000000000p-1, 0x1.317a3ca9fc800p-2, -0x1.4267bc0b22c66p-46},
    {0x1.79c0000000000p-1, 0x1.3763e64645400p-2, 0x1.8b1f291dcb564p-48},
    {0x1.7790000000000p-1, 0x1.3d565a5c5c000p-2, -0x1.df35e81128443p-47},
    {0x1.7570000000000p-1, 0x1.4325d2aab7000p-2, -0x1.d319bc41cbc0bp-47},
    {0x1.7350000000000p-1, 0x1.48fdc804dd000p-2, 0x1.cac483712b8e4p-46},
    {0x1.7130000000000p-1, 0x1.4ede535c79800p-2, -0x1.bdee77cd9e641p-46},
    {0x1.6f20000000000p-1, 0x1.549aec5def800p-2, 0x1.02b8b35795b3bp-47},
    {0x1.6d20000000000p-1, 0x1.5a32eb2e4ec00p-2, -0x1.34a8a96d39d35p-46},
    {0x1.6b10000000000p-1, 0x1.5fffe71f32000p-2, -0x1.64c7abfe23d84p-46},
    {0x1.6910000000000p-1, 0x1.65a7f7442ac00p-2, 0x1.2299c88bd16e8p-47},
    {0x1.6720000000000p-1, 0x1.6b2a72488ac00p-2, 0x1.8ea2fc514977fp-46},
    {0x1.6520000000000p-1, 0x1.70e26e40eb400p-2, 0x1.fa6bb7b29d85cp-46},
    {0x1.6330000000000p-1, 0x1.7674814222800p-2, 0x1.8cc11024ad0bdp-47},
    {0x1.6150000000000p-1, 0x1.7be000bb8b400p-2, 0x1.1512ad60fd2e4p-48},
    {0x1.5f60000000000p-1, 0x1.81818203afc00p-2, 0x1.ffc887befeb0bp-48},
    {0x1.5d80000000000p-1, 0x1.86fc19d051400p-2, 0x1.1cfe476decccfp-47},
    {0x1.5bb0000000000p-1, 0x1.8c4f1c98afc00p-2, -0x1.ed26f1215280cp-46},
    {0x1.59d0000000000p-1, 0x1.91d89edd6b800p-2, -0x1.95b3f9188d73cp-54},
    {0x1.5800000000000p-1, 0x1.973a343135800p-2, -0x1.52313a502d9f0p-46},
    {0x1.5640000000000p-1, 0x1.9c73305d48000p-2, -0x1.44e11363841bfp-46},
    {0x1.5470000000000p+0, -0x1.23e5398b93000p-2, -0x1.d074ccc4002f3p-46},
    {0x1.52b0000000000p+0, -0x1.1e9e367889000p-2, -0x1.f45475b87c132p-46},
    {0x1.50f0000000000p+0, -0x1.195033b43fc00p-2, 0x1.668e6661f09b1p-46},
    {0x1.4f40000000000p+0, -0x1.142bfeb9a0400p-2, -0x1.ce6185b58a9e6p-48},
    {0x1.4d80000000000p+0, -0x1.0ed005f657c00p-2, -0x1.a4715af4aaffap-46},
    {0x1.4bd0000000000p+0, -0x1.099e371c0bc00p-2, -0x1.03e60d97b26c5p-47},
    {0x1.4a20000000000p+0, -0x1.0465a08155000p-2, 0x1.905f0ad83878ep-52},
    {0x1.4880000000000p+0, -0x1.feb0233e60800p-3, 0x1.9d239a542e71fp-50},
    {0x1.46e0000000000p+0, -0x1.f488311d1b800p-3, 0x1.b6a0b141a1819p-46},
    {0x1.4540000000000p+0, -0x1.ea5349e23b000p-3, 0x1.f91b2ce30cd2dp-46},
    {0x1.43a0000000000p+0, -0x1.e0114c5331800p-3, -0x1.7eeb66f43553cp-47},
    {0x1.4210000000000p+0, -0x1.d627d7c1b3000p-3, 0x1.2ca83a5f402f9p-46},
    {0x1.4080000000000p+0, -0x1.cc320c0176800p-3, 0x1.7edf8cb3590d9p-46},
    {0x1.3ef0000000000p+0, -0x1.c22fca3188800p-3, 0x1.17fa9dfa114bap-50},
    {0x1.3d60000000000p+0, -0x1.b820f2fc7e800p-3, 0x1.7bd108678fbc5p-46},
    {0x1.3bd0000000000p+0, -0x1.ae05669628800p-3, -0x1.29b09879b60e9p-50},
    {0x1.3a50000000000p+0, -0x1.a4454820d1800p-3, -0x1.f9cec7980a98dp-47},
    {0x1.38d0000000000p+0, -0x1.9a7938d209800p-3, -0x1.4758dd58d4b74p-47},
    {0x1.3750000000000p+0, -0x1.90a11b46b9800p-3, -0x1.ab00809baaa2ep-46},
    {0x1.35e0000000000p+0, -0x1.8726935acb000p-3, 0x1.ced1367373414p-46},
    {0x1.3460000000000p+0, -0x1.7d36832b8f000p-3, -0x1.c5a2cc22c6b78p-48},
    {0x1.32f0000000000p+0, -0x1.73a4d01723000p-3, 0x1.a46500f934e94p-47},
    {0x1.3180000000000p+0, -0x1.6a079d0f7a800p-3, -0x1.68fe1123453d6p-46},
    {0x1.3020000000000p+0, -0x1.60ca8fe885800p-3, -0x1.5e9143fd30a82p-48},
    {0x1.2eb0000000000p+0, -0x1.57168c4aff000p-3, -0x1.cbb4612409460p-48},
    {0x1.2d50000000000p+0, -0x1.4dc378969b000p-3, -0x1.c135b376f230fp-47},
    {0x1.2bf0000000000p+0, -0x1.446579dc22000p-3, -0x1.eec7ab57b84cbp-46},
    {0x1.2a90000000000p+0, -0x1.3afc766c1e000p-3, -0x1.07ed40b96054ap-46},
    {0x1.2930000000000p+0, -0x1.3188543c09800p-3, -0x1.4254700144da1p-48},
    {0x1.27e0000000000p+0, -0x1.2877bbc0b6800p-3, -0x1.d2fa37e85b6e1p-46},
    {0x1.2690000000000p+0, -0x1.1f5cd21a0d800p-3, -0x1.384535777136ap-47},
    {0x1.2540000000000p+0, -0x1.16377fb124000p-3, -0x1.91e1abf41763ep-47},
    {0x1.23f0000000000p+0, -0x1.0d07ac9dcc000p-3, 0x1.84277be226907p-46},
    {0x1.22a0000000000p+0, -0x1.03cd40a51b000p-3, 0x1.f95a18fae63e6p-46},
    {0x1.2150000000000p+0, -0x1.f510466fd8000p-4, -0x1.7edcad73afef5p-49},
    {0x1.2010000000000p+0, -0x1.e353fec9a2000p-4, -0x1.a63e7bbb86cf5p-46},
    {0x1.1ed0000000000p+0, -0x1.d183f87ea7000p-4, -0x1.be28d50880946p-47},
    {0x1.1d90000000000p+0, -0x1.bfa007672b000p-4, 0x1.775745a21d132p-46},
    {0x1.1c50000000000p+0, -0x1.ada7fec6ad000p-4, 0x1.ffb7f2d141d93p-46},
    {0x1.1b10000000000p+0, -0x1.9b9bb14949000p-4, -0x1.66c649a10c403p-48},
    {0x1.19e0000000000p+0, -0x1.8a6377a916000p-4, 0x1.eba252dcdf3afp-47},
    {0x1.18b0000000000p+0, -0x1.7918a1bf98000p-4, -0x1.d6223a1e81c6bp-48},
    {0x1.1780000000000p+0, -0x1.67bb0726ec000p-4, -0x1.f724b69ef5912p-49},
    {0x1.1650000000000p+0, -0x1.564a7ef514000p-4, -0x1.8899517cbf107p-47},
    {0x1.1520000000000p+0, -0x1.44c6dfb9b7000p-4, -0x1.81975f0688515p-46},
    {0x1.13f0000000000p+0, -0x1.332fff7bd2000p-4, 0x1.cfafab616c4ebp-49},
    {0x1.12d0000000000p+0, -0x1.22743457aa000p-4, 0x1.b9297bea28c30p-47},
    {0x1.11a0000000000p+0, -0x1.10b75afd66000p-4, -0x1.8c2e661cb23ebp-49},
    {0x1.1080000000000p+0, -0x1.ffae9119ba000p-5, 0x1.9f9917b3a7559p-46},
    {0x1.0f60000000000p+0, -0x1.ddcaadb46e000p-5, -0x1.e36109ab6f79dp-46},
    {0x1.0e40000000000p+0, -0x1.bbc2bfc450000p-5, 0x1.7d18691417dafp-46},
    {0x1.0d20000000000p+0, -0x1.99967a4f2c000p-5, 0x1.c6f344a3455d9p-46},
    {0x1.0c10000000000p+0, -0x1.792e93e51a000p-5, 0x1.84da883781559p-47},
    {0x1.0af0000000000p+0, -0x1.56bac43ed8000p-5, 0x1.98572080b9238p-51},
    {0x1.09e0000000000p+0, -0x1.360ebf5d84000p-5, 0x1.13536bf16969bp-46},
    {0x1.08d0000000000p+0, -0x1.15413ca0e8000p-5, 0x1.ab0d8e960e22fp-46},
    {0x1.07c0000000000p+0, -0x1.e8a3ee30cc000p-6, -0x1.cac0b84358e00p-46},
    {0x1.06b0000000000p+0, -0x1.a68151fb5c000p-6, -0x1.27ef7f12beb1dp-52},
    {0x1.05a0000000000p+0, -0x1.641a176270000p-6, -0x1.adec6522ee537p-47},
    {0x1.0490000000000p+0, -0x1.216daf6d94000p-6, 0x1.bccc3e527c0b0p-47},
    {0x1.0390000000000p+0, -0x1.c4db352e70000p-7, 0x1.5c73e1b2e625cp-46},
    {0x1.0280000000000p+0, -0x1.3e7295d258000p-7, -0x1.3ec7c01acbdd7p-46},
    {0x1.0180000000000p+0, -0x1.7ee11ebd80000p-8, -0x1.749d3c2d23a07p-47},
    {0x1.0000000000000p+0, 0x0.0p+0, 0x0.0p+0},
};
}  // namespace

// ln x = k · ln 2 - ln c + ln(1 + r) with r = m' · c - 1, m' being m (row below 64, k = e)
// or m/2 (k = e + 1). m' has 40 significant bits and c 13, so m' · c is exact, and so is
// the subtraction (Sterbenz): r is exact, |r| < 2^-7 (row 0 up to 2^-7; the others, c
// within 2^-13 of the row's centre, below 2^-8 + 2^-13). ln 2 = L1 + L2 with L1 a multiple
// of 2^-44: |k| <= 129 keeps k · L1 + hi a multiple of 2^-44 below 2^7, exact. The rest,
// r + (r^2 · P(r) + (k · L2 + lo)), has a Taylor polynomial of degree 8, erring by at most
// |r|^8/9 · 1.02 < 2^-59 relatively; r^2 · P(r) (below |r| · 2^-7.9) errs by a few u of
// itself, and the sum of the small terms rounds once (below 2^-7.9 u |r|) and with r once
// (u of itself). Then hi + rest rounds once (u). Where hi = 0 (rows 0 and 127 with k = 0)
// the error is at most 1.03 u + 2^-59. Elsewhere with k = 0, |ln x| >= 0.0039 while
// |rest| <= 1.2 |ln x|, which bounds the error by 2.3 u; with k != 0, |ln x| >= 0.287 and
// |rest| < 0.008: below 1.1 u. All below 2^-51. (P's terms in Estrin's order are below 1/2,
// summing to at least 0.49: a few u of P as in Horner's.)
bool EstimateLn(double x, double& estimate) {
  const std::uint64_t bits = DoubleBits(x);
  const auto biased = static_cast<int>(bits >> 52);  // also the sign: a negative x fails
  // A normal positive x with 40 significant bits: the low 13 bits of its fraction are 0.
  if (biased == 0 || biased >= 0x7FF || (bits & 0x1FFF) != 0) return false;
  constexpr std::uint64_t FractionMask = (std::uint64_t{1} << 52) - 1;
  const auto row = static_cast<int>((bits >> 45) & 127);
  const int k = biased - 1023 + (row >> 6);
  // m' in [1, 1.5) or [0.75, 1), with m's fraction bits.
  const double m =
      BitsToDouble((bits & FractionMask) | (static_cast<std::uint64_t>(1023 - (row >> 6)) << 52));
  const LnRow& entry = LnRows[row];
  constexpr double L1 = 0x1.62e42fefa3a00p-1;
  constexpr double L2 = -0x1.0ca86c3898d00p-49;
  const double r = m * entry.c - 1;
  // P in Estrin's order, whose chain of dependent operations is half as long as Horner's.
  const double r2 = r * r;
  const double p =
      ((-0x1p-1 + r * 0x1.5555555555555p-2) + r2 * (-0x1p-2 + r * 0x1.999999999999ap-3)) +
      (r2 * r2) * ((-0x1.5555555555555p-3 + r * 0x1.2492492492492p-3) + r2 * -0x1p-3);
  const double rest = r + (r2 * p + (k * L2 + entry.lo));
  estimate = (k * L1 + entry.hi) + rest;
  return true;
}

bool QuickLn(Extended x, Extended& stored) {
  double value = 0, estimate = 0;
  if (!Estimates || !ToDouble(x, value) || !EstimateLn(value, estimate)) return false;
  return ExactZero(value == 1, stored) || Real::RoundEstimate(estimate, Slack, stored);
}

Extended Ln(Extended x) {
  Extended stored;
  if (QuickLn(x, stored)) return stored;
  return Fallback(elementary::Ln, x);
}

// ---- sin and cos -------------------------------------------------------------------------

namespace {
// x = n · π/2 + r, for |x| < 2^17 (so |n| < 2^17). π/2 = P1 + P2 + P3 to 2^-130, P1 and
// P2 with 36 significant bits, so that n · P1 and n · P2 are exact. Where n != 0, |x| >=
// 0.78 is a multiple of 2^-53, and so is n · P1, which makes x - n · P1 (below 1 in
// magnitude) exact. The two subtractions after it round once each, relatively to a value
// within 2^-100 of r, and n · P3 rounds by at most 2^-111: r errs by at most
// 2u |r| + 2^-110, which is 2.001 u |r| where |r| >= 2^-40 (below that, false). |r| <=
// 0.7854, π/4 and the rounding of n's product.
bool ReduceQuarterTurns(double x, double& r, int& quadrant) {
  if (!(Magnitude(x) < 0x1p17)) return false;
  constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;  // only picks n
  constexpr double P1 = 0x1.921fb54440000p+0;
  constexpr double P2 = 0x1.68c234c4c0000p-39;
  constexpr double P3 = 0x1.98a2e03707345p-77;
  const double n = (x * TwoOverPi + Shift) - Shift;
  r = ((x - n * P1) - n * P2) - n * P3;
  if (n != 0 && !(Magnitude(r) >= 0x1p-40)) return false;
  quadrant = static_cast<int>(n) & 3;
  return true;
}

// sin r for |r| <= 0.7854, as r + r^3 · S(r^2) with the Taylor terms up to r^17: the first
// left out, r^19/19!, is below 2^-63 |sin r| (sin r >= 0.9 r), and the coefficients' own
// roundings weigh at most 0.12 u. S, in Estrin's order (a chain half as long as Horner's),
// sums terms below 1/6 to at least 0.16: 3.5 u of itself; r^3 · S (at most 0.103 |r|) errs
// by 6.5 u of itself, 0.67 u |r|, and the sum rounds once: 1.75 u of sin r. r's error of
// 2.001 u moves sin r by no more relatively (r cot r <= 1). In all below 3.9 u < 2^-51.
double SinOfReduced(double r) {
  const double z = r * r;
  const double z2 = z * z;
  const double s = ((-0x1.5555555555555p-3 + z * 0x1.1111111111111p-7) +
                    z2 * (-0x1.a01a01a01a01ap-13 + z * 0x1.71de3a556c734p-19)) +
                   (z2 * z2) * ((-0x1.ae64567f544e4p-26 + z * 0x1.6124613a86d09p-33) +
                                z2 * (-0x1.ae7f3e733b81fp-41 + z * 0x1.952c77030ad4ap-49));
  return r + (r * z) * s;
}

// cos r for |r| <= 0.7854, as 1 + r^2 · C(r^2) with the Taylor terms up to r^16: the first
// left out, r^18/18!, is below 2^-58 |cos r| (cos r >= 0.707), the coefficients' roundings
// weigh 0.44 u. C in Estrin's order sums terms below 1/2 to at least 0.474: 3.5 u of
// itself; r^2 · C (at most 0.309) errs by 5.5 u of itself, 2.4 u of cos r, and the sum
// rounds once (u). r's error of 2.001 u |r| moves cos r by |sin r| times that, at most
// 1.57 u of cos r. In all below 5.5 u < 2^-50.5.
double CosOfReduced(double r) {
  const double z = r * r;
  const double z2 = z * z;
  const double c = ((-0x1p-1 + z * 0x1.5555555555555p-5) +
                    z2 * (-0x1.6c16c16c16c17p-10 + z * 0x1.a01a01a01a01ap-16)) +
                   (z2 * z2) * ((-0x1.27e4fb7789f5cp-22 + z * 0x1.1eed8eff8d898p-29) +
                                z2 * (-0x1.93974a8c07c9dp-37 + z * 0x1.ae7f3e733b81fp-45));
  return 1 + z * c;
}

// sin (turns = 0) or cos (turns = 1) of x, from the quadrant; the signs are exact.
bool EstimateQuarterTurn(double x, int turns, double& estimate) {
  double r = 0;
  int quadrant = 0;
  if (!ReduceQuarterTurns(x, r, quadrant)) return false;
  quadrant = (quadrant + turns) & 3;
  const double value = (quadrant & 1) != 0 ? CosOfReduced(r) : SinOfReduced(r);
  estimate = (quadrant & 2) != 0 ? -value : value;
  return true;
}
}  // namespace

bool EstimateSin(double radians, double& estimate) {
  return EstimateQuarterTurn(radians, 0, estimate);
}
bool EstimateCos(double radians, double& estimate) {
  return EstimateQuarterTurn(radians, 1, estimate);
}

bool QuickSin(Extended radians, Extended& stored) {
  double value = 0, estimate = 0;
  if (!Estimates || !ToDouble(radians, value) || !EstimateSin(value, estimate)) return false;
  return ExactZero(value == 0, stored) || Real::RoundEstimate(estimate, Slack, stored);
}
bool QuickCos(Extended radians, Extended& stored) {
  double value = 0, estimate = 0;
  return Estimates && ToDouble(radians, value) && EstimateCos(value, estimate) &&
         Real::RoundEstimate(estimate, Slack, stored);
}

Extended Sin(Extended radians) {
  Extended stored;
  if (QuickSin(radians, stored)) return stored;
  return Fallback(elementary::Sin, radians);
}
Extended Cos(Extended radians) {
  Extended stored;
  if (QuickCos(radians, stored)) return stored;
  return Fallback(elementary::Cos, radians);
}

// ---- arctan ------------------------------------------------------------------------------

namespace {
// arctan(i/16) = hi + lo, hi rounded to nearest, for i = 0 to 16.
struct ArcTanRow {
  double hi, lo;
};
constexpr ArcTanRow ArcTanRows[17] = {
    {0x0.0p+0, 0x0.0p+0},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};
}  // namespace

// For |x| <= 1, v = |x|; beyond, v = 1/|x| (relative error u) and arctan |x| = π/2 -
// arctan v. With c = i/16 nearest v, arctan v = arctan c + arctan u, u = (v - c)/(1 + v c),
// |u| <= 1/32. v - c is exact (both multiples of 2^-58 where i > 0, below 2^-5), 1 + v c
// and the quotient round three times: u errs by 3 u of itself. arctan u = u + u^3 · A(u^2)
// with the Taylor terms up to u^11, the first left out below 2^-63 of it; the correction
// (below u/3000) adds little, the sum rounds once: 4.01 u of arctan u. Added to the row's
// value (within 2^-106), with two more roundings: where i = 0 the error is 5 u; elsewhere
// |arctan u| <= |arctan v| (worst at v = 1/32, i = 1), so 4.01 u + 2 u. Beyond 1, v's
// error moves arctan v by at most u/2 absolutely, and π/2 - arctan v >= π/4 takes two more
// roundings: 6 u + u/2 · 4/π + 2 u... below 9 u < 2^-49.8.
bool EstimateArcTan(double x, double& estimate) {
  const double magnitude = Magnitude(x);
  if (!(magnitude <= DBL_MAX)) return false;  // infinity and NaN
  const bool beyond_one = magnitude > 1;
  const double v = beyond_one ? 1 / magnitude : magnitude;
  const auto i = static_cast<int>(v * 16 + 0.5);  // v * 16 is exact
  const double c = i * 0x1p-4;
  const double u = (v - c) / (1 + v * c);
  const double z = u * u;
  const double a =
      -0x1.5555555555555p-2 +
      z * (0x1.999999999999ap-3 +
           z * (-0x1.2492492492492p-3 + z * (0x1.c71c71c71c71cp-4 + z * -0x1.745d1745d1746p-4)));
  const double arctan_u = u + (u * z) * a;
  const ArcTanRow& row = ArcTanRows[i];
  const double arctan_v = row.hi + (row.lo + arctan_u);
  constexpr double HalfPiHi = 0x1.921fb54442d18p+0;
  constexpr double HalfPiLo = 0x1.1a62633145c07p-54;
  const double angle = beyond_one ? (HalfPiHi - arctan_v) + HalfPiLo : arctan_v;
  estimate = x < 0 ? -angle : angle;
  return true;
}

bool QuickArcTan(Extended x, Extended& stored) {
  double value = 0, estimate = 0;
  if (!Estimates || !ToDouble(x, value) || !EstimateArcTan(value, estimate)) return false;
  return ExactZero(value == 0, stored) || Real::RoundEstimate(estimate, ArcTanSlack, stored);
}

Extended ArcTan(Extended x) {
  Extended stored;
  if (QuickArcTan(x, stored)) return stored;
  return Fallback(elementary::ArcTan, x);
}

}  // namespace formula::stored
