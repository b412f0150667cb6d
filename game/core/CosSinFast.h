#pragma once
// Sine and cosine read from 1024-entry tables, for the many scene effects that animate every
// frame and need no precision. The tables are built once per process by start-up.

class CosSinFast {
public:
    static constexpr int lookupTableSize = 1024;

    /// Builds both tables (again, if called twice).
    static void InitTab();
    /// Whether InitTab() has run.
    static bool IsReady();
    /// Table sine of `radians`, any angle (wrapped into [0, 2π)).
    static float Sine(float radians);
    /// Table cosine of `radians`, any angle.
    static float Cose(float radians);
    /// The table entry an angle reads (exposed for tests of the wrap).
    static int Index(float radians);

private:
    static float mSin[lookupTableSize];
    static float mCos[lookupTableSize];
    static float mconst;
    static bool ready;
};
