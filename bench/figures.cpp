/*
 * Turns the values a run collected into the printed report. Results keeps them by name;
 * print_figures walks FIGURES, and print_summary walks GOALS, with judge comparing each goal to
 * the stored values and goal_text wording it. A figure that was not set is a null pointer on the
 * way through, and so prints as "n/a" or leaves its goal unjudged instead of counting as zero.
 */
#include "bench/figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const FigureDef* find_figure(std::string_view name) {
    for (const FigureDef& f : FIGURES) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

std::string shown(std::string_view figure, double value) {
    const FigureDef* def = find_figure(figure);
    return format_number(value, def ? def->decimals : 2);
}

// "<= 16", "870.5 .. 927.5", "<= bytes_full_repaint (4321)".
std::string goal_text(const GoalDef& goal, const Results& results) {
    if (!goal.at_most_figure.empty()) {
        const double* other = results.value(goal.at_most_figure);
        return "<= " + std::string(goal.at_most_figure) +
               (other ? " (" + shown(goal.at_most_figure, *other) + ")" : "");
    }
    // A low of 0 stands for no lower bound, so only a goal such as fade_wall_ms prints as a range.
    if (goal.low > 0) return format_number(goal.low, 1) + " .. " + format_number(goal.high, 1);
    return "<= " + format_number(goal.high, 0);
}

// Met, missed, or not to be judged (a figure it needs is missing).
enum class Verdict { met, missed, unknown };

Verdict judge(const GoalDef& goal, const Results& results) {
    const double* value = results.value(goal.figure);
    if (!value) return Verdict::unknown;
    // For bytes_fade_step the table's high is 0 and is not used: the measured bytes_full_repaint
    // takes its place below.
    double high = goal.high;
    if (!goal.at_most_figure.empty()) {
        const double* other = results.value(goal.at_most_figure);
        if (!other) return Verdict::unknown;
        high = *other;
    }
    // Both bounds are inclusive and the value is not rounded first: 16.004 against a high of 16 is
    // missed, though it prints as 16.00.
    return *value >= goal.low && *value <= high ? Verdict::met : Verdict::missed;
}

}  // namespace

std::string format_number(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

double percentile(std::vector<double> sample, double p) {
    std::sort(sample.begin(), sample.end());
    // Ranks count from 1: 200 values and p = 95 give rank 190, which is sample[189]. The clamp
    // turns a rank of 0 into the smallest value.
    const auto rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(sample.size())));
    return sample[std::clamp<size_t>(rank, 1, sample.size()) - 1];
}

// The pointer leads into the map: adding other figures leaves it good, but setting the same figure
// again changes what it reads.
const double* Results::value(std::string_view figure) const {
    auto it = values_.find(figure);
    return it == values_.end() ? nullptr : &it->second;
}

bool Results::complete() const {
    return std::all_of(std::begin(FIGURES), std::end(FIGURES),
                       [this](const FigureDef& f) { return value(f.name) != nullptr; });
}

void Results::print_figures(std::ostream& out) const {
    for (const FigureDef& f : FIGURES) {
        const double* v = value(f.name);
        out << f.name << ": " << (v ? format_number(*v, f.decimals) : "n/a") << ' ' << f.unit << '\n';
    }
}

void Results::print_summary(std::ostream& out) const {
    int met = 0, judged = 0;
    out << "\nsummary (goals):\n";
    for (const GoalDef& goal : GOALS) {
        const Verdict verdict = judge(goal, *this);
        const double* v = value(goal.figure);
        const char* word = verdict == Verdict::met ? "met   " : verdict == Verdict::missed ? "MISSED" : "n/a   ";
        out << "  " << word << ' ' << goal.figure << ' ' << (v ? shown(goal.figure, *v) : "-") << " (goal "
            << goal_text(goal, *this) << ")\n";
        if (verdict != Verdict::unknown) ++judged;
        if (verdict == Verdict::met) ++met;
    }
    out << "goals met: " << met << " of " << std::size(GOALS);
    // The total above includes goals without a verdict; this keeps them from being taken for
    // missed ones.
    if (judged < static_cast<int>(std::size(GOALS))) out << " (" << std::size(GOALS) - judged << " not judged)";
    out << '\n';
    if (!notes_.empty()) {
        out << "notes:\n";
        for (const auto& n : notes_) out << "  " << n << '\n';
    }
    if (!failures_.empty()) {
        out << "not measured:\n";
        for (const auto& f : failures_) out << "  " << f << '\n';
    }
}
