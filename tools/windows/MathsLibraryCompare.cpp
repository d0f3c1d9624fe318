// Why a Windows render can differ from the Linux one in the last bit: the maths functions the
// engine calls, each swept over a range, written bit for bit by one build and compared by the
// other. tools/windows-checks.sh builds it for both systems:
//   maths-compare write FILE   (Linux)      maths-compare.exe read FILE   (Windows)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

int main (int argc, char** argv)
{
    const bool write = argc > 2 && std::strcmp (argv[1], "write") == 0;
    FILE* f = std::fopen (argv[2], write ? "wb" : "rb");
    if (! f)
        return 2;
    const int n = 200000;
    struct Fn
    {
        const char* name;
        double lo, hi;
        double (*fn) (double);
    };
    Fn fns[] = {
        { "exp", -50.0, 5.0, [] (double x) { return std::exp (x); } },
        { "exp2", -2.0, 2.0, [] (double x) { return std::exp2 (x); } },
        { "log10", 1e-6, 1e6, [] (double x) { return std::log10 (x); } },
        { "pow(x,1.25)", 0.0, 2.0, [] (double x) { return std::pow (x, 1.25); } },
        { "powf(2,x)", -100.0, 100.0, [] (double x) { return (double) std::pow (2.0f, (float) x / 1200.0f); } },
        { "powf(10,x) (decibelsToGain)", -100.0, 24.0, [] (double x) { return (double) std::pow (10.0f, (float) x * 0.05f); } },
        { "log10f (gainToDecibels)", 1e-5, 10.0, [] (double x) { return (double) std::log10 ((float) x); } },
        { "tanh", -10.0, 10.0, [] (double x) { return std::tanh (x); } },
        { "sin", -7.0, 7.0, [] (double x) { return std::sin (x); } },
        { "cos", -7.0, 7.0, [] (double x) { return std::cos (x); } },
        { "tan", -1.5, 1.5, [] (double x) { return std::tan (x); } },
        { "sqrt", 0.0, 100.0, [] (double x) { return std::sqrt (x); } },
    };
    for (auto& fn : fns)
    {
        long differ = 0;
        for (int i = 0; i < n; ++i)
        {
            const double x = fn.lo + (fn.hi - fn.lo) * (i + 0.37) / n;
            const double y = fn.fn (x);
            uint64_t bits, ref;
            std::memcpy (&bits, &y, 8);
            if (write)
                std::fwrite (&bits, 8, 1, f);
            else
            {
                if (std::fread (&ref, 8, 1, f) != 1)
                    return 3;
                differ += bits != ref;
            }
        }
        if (! write)
            std::printf ("%-30s %ld of %d differ\n", fn.name, differ, n);
    }
    std::fclose (f);
}
