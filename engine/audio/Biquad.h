#pragma once
// Second-order IIR filter (RBJ cookbook forms) used by patches and music instruments.
namespace sl {

enum class FilterType { LowPass, HighPass, BandPass };

class Biquad {
  public:
    /// Sets the response; cutoff is clamped below Nyquist so sweeps cannot blow up.
    void configure(FilterType type, float cutoffHz, float q, float sampleRate);
    float process(float x) {
        float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }
    void reset() { x1_ = x2_ = y1_ = y2_ = 0; }

  private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace sl
