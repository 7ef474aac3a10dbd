/*
 * Searches a ConstraintModel with Gecode, for a first solution or for the highest value of one
 * unknown. Solve posts the model into a root SearchSpace, and the engine, depth-first or branch
 * and bound, explores copies of it until LimitWatch tells it to stop. A contradiction met while
 * posting merely fails the space, so the search then ends without a solution.
 */
#include <gecode/int.hh>
#include <gecode/search.hh>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/solver/constraint_model.h"

namespace Engine {

namespace {

using Clock = std::chrono::steady_clock;

// Gecode's limits lie one step inside those of int and are symmetric about zero; it throws on a
// bound beyond them, which is why ranges are clamped.
constexpr int Lowest = Gecode::Int::Limits::min;
constexpr int Highest = Gecode::Int::Limits::max;

Gecode::IntRelType ToGecode(LinearConstraint::Relation relation) {
    using enum LinearConstraint::Relation;
    return relation == Equal ? Gecode::IRT_EQ : relation == AtMost ? Gecode::IRT_LQ : Gecode::IRT_GR;
}

Gecode::IntSet SetOf(const std::vector<int>& values) {
    return values.empty() ? Gecode::IntSet::empty : Gecode::IntSet(Gecode::IntArgs(values));
}

class LimitWatch : public Gecode::Search::Stop {
public:
    explicit LimitWatch(SearchLimits searchLimits) : limits(std::move(searchLimits)) {}

    std::chrono::duration<double> Elapsed() const { return Clock::now() - start; }

    // Gecode asks this between search steps, so neither posting the model nor a single long
    // propagation is interrupted.
    bool stop(const Gecode::Search::Statistics&, const Gecode::Search::Options&) override {
        return limits.stop.stop_requested() || Elapsed() >= limits.time;
    }

private:
    SearchLimits limits;
    // Runs from construction, so the time spent posting the model counts towards the limit.
    Clock::time_point start = Clock::now();
};

}  // namespace

/// A model in Gecode's terms.
class SearchSpace : public Gecode::Space {
public:
    SearchSpace(const ConstraintModel& model, std::optional<Unknown> maximised)
        : variables(*this, static_cast<int>(model.definitions.size()), Lowest, Highest), objective(maximised) {
        for (int i = 0; i < variables.size(); ++i) Define(variables[i], model.definitions[i]);
        for (const LinearConstraint& constraint : model.constraints)
            Post(constraint.sum, ToGecode(constraint.relation));
        // Takes variables in order of definition, smallest value first, so FindFirst yields the
        // lexicographically smallest solution: x and y in 1..3 with x + y > 3 give 1, 3. Helper
        // variables need no branching, since propagation fixes them once these are set.
        Gecode::branch(*this, variables, Gecode::INT_VAR_NONE(), Gecode::INT_VAL_MIN());
    }

    // Gecode clones spaces while it searches. A variable member that is not updated here would
    // still refer to the old space.
    SearchSpace(SearchSpace& other) : Gecode::Space(other), objective(other.objective) {
        variables.update(*this, other.variables);
    }

    Gecode::Space* copy() override { return new SearchSpace(*this); }

    // Branch and bound passes the best solution so far: after a 7, only 8 or more will do. Needs
    // an objective, which Maximise sets.
    void constrain(const Gecode::Space& best) override {
        const int toBeat = static_cast<const SearchSpace&>(best).variables[objective->index].val();
        Gecode::rel(*this, variables[objective->index], Gecode::IRT_GR, toBeat);
    }

    std::vector<int> Values() const {
        std::vector<int> values;
        for (const Gecode::IntVar& variable : variables) values.push_back(variable.val());
        return values;
    }

private:
    using Definition = ConstraintModel::Definition;

    void Define(const Gecode::IntVar& variable, const Definition& definition) {
        const std::vector<int>& numbers = definition.numbers;
        switch (definition.kind) {
            case Definition::Kind::Range:
                if (numbers[0] > numbers[1]) return fail();
                return Gecode::dom(*this, variable, std::max(numbers[0], Lowest), std::min(numbers[1], Highest));
            case Definition::Kind::List:
                return Gecode::dom(*this, variable, SetOf(numbers));
            case Definition::Kind::Membership: {
                // With the numbers 2 and 5, the variable is 1 when the operand is 2 or 5,
                // otherwise 0. Fixing either side narrows the other.
                const Gecode::BoolVar isMember(*this, 0, 1);
                Gecode::dom(*this, VariableFor(definition.operand), SetOf(numbers), isMember);
                return Gecode::channel(*this, isMember, variable);
            }
            case Definition::Kind::Quotient:
                return Gecode::div(*this, VariableFor(definition.operand),
                                   Gecode::IntVar(*this, numbers[0], numbers[0]), variable);
        }
    }

    /// A lone unknown stands for itself, which keeps the holes of its domain.
    Gecode::IntVar VariableFor(const LinearSum& sum) {
        if (sum.constant == 0 && sum.terms.size() == 1 && sum.terms[0].factor == 1) {
            return variables[sum.terms[0].unknown.index];
        }
        const Gecode::IntVar total(*this, Lowest, Highest);
        Post(sum, Gecode::IRT_EQ, total);
        return total;
    }

    /// Posts "sum `relation` right", with 0 when there is no right side.
    void Post(const LinearSum& sum, Gecode::IntRelType relation, std::optional<Gecode::IntVar> right = {}) {
        // Checked before the cast below; as the limits are symmetric, the negated constant fits as
        // well.
        if (sum.constant < Lowest || sum.constant > Highest) throw std::out_of_range("A constant is too large");
        Gecode::IntArgs factors;
        Gecode::IntVarArgs operands;
        for (const LinearSum::Term& term : sum.terms) {
            factors << term.factor;
            operands << variables[term.unknown.index];
        }
        if (right) {
            factors << -1;
            operands << *right;
        }
        // The constant moves to the right with its sign turned. For 2a + 3 = total the factors are
        // 2 and -1 and the right side is -3, that is 2a - total = -3.
        Gecode::linear(*this, factors, operands, relation, static_cast<int>(-sum.constant));
    }

    Gecode::IntVarArray variables;
    std::optional<Unknown> objective;
};

namespace {

template <template <class> class Strategy>
SolveResult Solve(const ConstraintModel& model, std::optional<Unknown> objective, const SearchLimits& limits) try {
    LimitWatch watch(limits);
    Gecode::Search::Options options;
    options.threads = 1;
    options.stop = &watch;
    SearchSpace root(model, objective);
    Strategy<SearchSpace> search(&root, options);

    SolveResult result;
    // Under branch and bound each solution beats the one before, so the last values kept are the
    // best; without an objective the first is enough.
    while (const std::unique_ptr<SearchSpace> solution{search.next()}) {
        result.values = solution->Values();
        ++result.solutionCount;
        if (!objective) break;
    }
    // A search that is stopped after finding something still counts as Solved, though its value
    // may not be the maximum. TimedOut also covers a requested stop.
    result.status = result.solutionCount > 0 ? SolveStatus::Solved
                    : search.stopped()       ? SolveStatus::TimedOut
                                             : SolveStatus::Unsatisfiable;
    result.backtracks = search.statistics().fail;
    result.runTime = watch.Elapsed();
    return result;
} catch (const Gecode::Int::OutOfLimits& error) {
    // Gecode's exception for numbers beyond its limits becomes a standard one, so callers need not
    // know Gecode.
    throw std::out_of_range(error.what());
}

}  // namespace

SolveResult ConstraintModel::FindFirst(const SearchLimits& limits) const {
    return Solve<Gecode::DFS>(*this, std::nullopt, limits);
}

SolveResult ConstraintModel::Maximise(Unknown objective, const SearchLimits& limits) const {
    return Solve<Gecode::BAB>(*this, objective, limits);
}

}  // namespace Engine
