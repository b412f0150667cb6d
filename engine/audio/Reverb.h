#pragma once
// A small stereo room (parallel damped combs into allpasses, after Schroeder and Moorer) for
// the generated music. Mono in, stereo out.
#include <cstddef>
#include <vector>

namespace sl {

class Reverb {
  public:
    /// `size` 0..1 sets the decay, `damping` 0..1 darkens the tail.
    Reverb(float size, float damping, int sampleRate);
    /// Processes one input sample; adds the wet output to `left` and `right`.
    void process(float in, float& left, float& right);

  private:
    struct Comb {
        std::vector<float> buf;
        std::size_t pos = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> buf;
        std::size_t pos = 0;
    };
    float comb(Comb& c, float in);
    static float allpass(Allpass& a, float in);

    Comb combs_[2][6];
    Allpass allpasses_[2][3];
    float feedback_;
    float damp_;
};

}  // namespace sl
