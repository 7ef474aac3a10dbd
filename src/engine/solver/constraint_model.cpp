/*
 * Builds a constraint problem as plain data. Operators gather unknowns into linear sums, and
 * comparing two sums moves everything to the left, leaving a relation to 0. The model stores
 * definitions and constraints as they come; an unknown is just an index into the definitions.
 */
#include "engine/solver/constraint_model.h"

namespace Engine {

LinearSum& LinearSum::operator+=(const LinearSum& other) {
    const std::vector<Term> added = other.terms;  // `other` may be this sum.
    // Like terms are not merged: x + x holds two terms of factor 1.
    terms.insert(terms.end(), added.begin(), added.end());
    constant += other.constant;
    return *this;
}

LinearSum operator+(LinearSum left, const LinearSum& right) {
    left += right;
    return left;
}

LinearSum operator-(LinearSum left, const LinearSum& right) {
    return std::move(left) + -1 * right;
}

LinearSum operator*(int factor, LinearSum sum) {
    for (LinearSum::Term& term : sum.terms) term.factor *= factor;
    sum.constant *= factor;
    return sum;
}

LinearConstraint operator==(const LinearSum& left, const LinearSum& right) {
    return {left - right, LinearConstraint::Relation::Equal};
}

LinearConstraint operator<=(const LinearSum& left, const LinearSum& right) {
    // x <= 5 is stored as x - 5 with AtMost.
    return {left - right, LinearConstraint::Relation::AtMost};
}

LinearConstraint operator>(const LinearSum& left, const LinearSum& right) {
    return {left - right, LinearConstraint::Relation::Above};
}

std::string_view ToString(SolveStatus status) {
    switch (status) {
        case SolveStatus::Solved:
            return "Solved";
        case SolveStatus::Unsatisfiable:
            return "Unsatisfiable";
        case SolveStatus::TimedOut:
            return "TimedOut";
    }
    return {};
}

Unknown ConstraintModel::Add(std::string name, int min, int max) {
    // Only Add records its unknown in `named`. After Add, Is and Add the indices are 0, 1 and 2,
    // but Unknowns() lists 0 and 2.
    return named.emplace_back(Define({Definition::Kind::Range, std::move(name), {min, max}}));
}

Unknown ConstraintModel::Add(std::string name, std::vector<int> values) {
    return named.emplace_back(Define({Definition::Kind::List, std::move(name), std::move(values)}));
}

LinearSum ConstraintModel::IsAnyOf(LinearSum sum, std::vector<int> values) {
    // The result is a nameless unknown, wrapped as a sum with factor 1.
    return Define({Definition::Kind::Membership, {}, std::move(values), std::move(sum)});
}

LinearSum ConstraintModel::Quotient(LinearSum sum, int divisor) {
    return Define({Definition::Kind::Quotient, {}, {divisor}, std::move(sum)});
}

void ConstraintModel::Require(LinearConstraint constraint) {
    constraints.push_back(std::move(constraint));
}

Unknown ConstraintModel::Define(Definition definition) {
    definitions.push_back(std::move(definition));
    // The index is the place in `definitions`, so entries must never be removed or reordered.
    return {static_cast<int>(definitions.size()) - 1};
}

}  // namespace Engine
