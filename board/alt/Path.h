#pragma once
// One run of a shape between two junction nodes along a spline. Fixed once made: the fields
// are only read.
#include <string>
#include <utility>

#include "platform/splines.h"

namespace qs {

class Path {
public:
    Path() = default;
    Path(JunctionNode* a, JunctionNode* b, Tube* spline, double aPercent, double bPercent, double startPercent,
         double finishPercent, double length, int aToBDirection, std::string id)
        : a_(a), b_(b), spline_(spline), aPercent_(aPercent), bPercent_(bPercent), startPercent_(startPercent),
          finishPercent_(finishPercent), length_(length), aToBDirection_(aToBDirection), id_(std::move(id)) {}

    JunctionNode* A() const { return a_; }
    JunctionNode* B() const { return b_; }
    // The tube whose spline the path runs along.
    Tube* Spline() const { return spline_; }
    double APercent() const { return aPercent_; }
    double BPercent() const { return bPercent_; }
    double StartPercent() const { return startPercent_; }
    double FinishPercent() const { return finishPercent_; }
    double Length() const { return length_; }
    int AToBDirection() const { return aToBDirection_; }
    const std::string& Id() const { return id_; }

private:
    JunctionNode* a_ = nullptr;
    JunctionNode* b_ = nullptr;
    Tube* spline_ = nullptr;
    double aPercent_ = 0, bPercent_ = 0, startPercent_ = 0, finishPercent_ = 0, length_ = 0;
    int aToBDirection_ = 0;
    std::string id_;
};

}  // namespace qs
