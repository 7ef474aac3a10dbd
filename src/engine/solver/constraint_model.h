#pragma once

#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// An integer unknown of one ConstraintModel. Names may repeat; the handle tells unknowns apart.
struct Unknown {
    int index = -1;
};

/// A constant plus a sum of unknowns, each with a whole factor. Written with the operators below.
struct LinearSum {
    struct Term {
        int factor = 1;
        Unknown unknown;
    };

    LinearSum(int value = 0) : constant(value) {}
    LinearSum(Unknown unknown) : terms{{1, unknown}} {}

    LinearSum& operator+=(const LinearSum& other);

    std::vector<Term> terms;
    std::int64_t constant = 0;
};

LinearSum operator+(LinearSum left, const LinearSum& right);
LinearSum operator-(LinearSum left, const LinearSum& right);
LinearSum operator*(int factor, LinearSum sum);

/// "sum `relation` 0". Made by comparing two sums.
struct LinearConstraint {
    enum class Relation { Equal, AtMost, Above };

    LinearSum sum;
    Relation relation = Relation::Equal;
};

LinearConstraint operator==(const LinearSum& left, const LinearSum& right);
LinearConstraint operator<=(const LinearSum& left, const LinearSum& right);
LinearConstraint operator>(const LinearSum& left, const LinearSum& right);

/// When a search gives up: whichever comes first.
struct SearchLimits {
    std::chrono::duration<double> time = std::chrono::duration<double>::max();
    std::stop_token stop;
};

enum class SolveStatus {
    Solved,         ///< At least one solution was found, even if a limit then ended the search.
    Unsatisfiable,  ///< There is none.
    TimedOut,       ///< A limit ended the search before the first solution.
};

std::string_view ToString(SolveStatus status);

struct SolveResult {
    SolveStatus status = SolveStatus::Unsatisfiable;
    std::chrono::duration<double> runTime{};
    std::uint64_t backtracks = 0;
    int solutionCount = 0;
    std::vector<int> values;  ///< Of the last solution, by the index of the unknown. Empty unless solved.

    bool IsSolved() const { return status == SolveStatus::Solved; }
    int operator[](Unknown unknown) const { return values.at(unknown.index); }
};

/// A problem over whole numbers. It is a plain value, so it may be built on one thread and solved on another.
///
/// Searches are repeatable: unknowns are tried in the order in which they were added, smallest value first,
/// so the answer is the lexicographically smallest solution, or the smallest of the best ones.
/// An empty domain makes the model unsatisfiable. Sums that leave 32 bits throw std::out_of_range when solved.
class ConstraintModel {
public:
    Unknown Add(std::string name, int min, int max);
    Unknown Add(std::string name, std::vector<int> values);

    /// A term that is 1 when `sum` has one of the values and 0 otherwise.
    LinearSum IsAnyOf(LinearSum sum, std::vector<int> values);
    LinearSum Is(LinearSum sum, int value) { return IsAnyOf(std::move(sum), {value}); }

    /// A term for sum ÷ divisor, cut towards zero. Dividing by 0 has no solution.
    LinearSum Quotient(LinearSum sum, int divisor);

    void Require(LinearConstraint constraint);

    /// Those made by Add, in order.
    const std::vector<Unknown>& Unknowns() const { return named; }
    const std::string& Name(Unknown unknown) const { return definitions.at(unknown.index).name; }

    SolveResult FindFirst(const SearchLimits& limits = {}) const;
    SolveResult Maximise(Unknown objective, const SearchLimits& limits = {}) const;

private:
    friend class SearchSpace;

    struct Definition {
        enum class Kind { Range, List, Membership, Quotient };

        Kind kind;
        std::string name;
        std::vector<int> numbers;  ///< The two bounds, the listed values, or the divisor.
        LinearSum operand;         ///< What a membership or a quotient is taken of.
    };

    Unknown Define(Definition definition);

    std::vector<Definition> definitions;
    std::vector<Unknown> named;
    std::vector<LinearConstraint> constraints;
};

}  // namespace Engine
