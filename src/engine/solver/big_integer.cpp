/*
 * Wraps GMP's mpz_class behind a pointer, so that users of the header need not include GMP. Each
 * operator works on its own digits in place, and the header's binary operators build on these by
 * changing a copy.
 */
#include "engine/solver/big_integer.h"

#include <gmpxx.h>

#include <stdexcept>

namespace Engine {

struct BigInteger::Digits {
    mpz_class value;
};

BigInteger::BigInteger(std::int64_t value) : digits(std::make_unique<Digits>()) {
    digits->value = value;
}

// Copies the number itself, so no two objects share digits. With no move constructor declared,
// moving copies too, and `digits` is never null.
BigInteger::BigInteger(const BigInteger& other) : digits(std::make_unique<Digits>(*other.digits)) {}

BigInteger::~BigInteger() = default;

BigInteger& BigInteger::operator=(const BigInteger& other) {
    *digits = *other.digits;
    return *this;
}

BigInteger& BigInteger::operator++() {
    ++digits->value;
    return *this;
}

BigInteger& BigInteger::operator+=(const BigInteger& other) {
    digits->value += other.digits->value;
    return *this;
}

BigInteger& BigInteger::operator-=(const BigInteger& other) {
    digits->value -= other.digits->value;
    return *this;
}

BigInteger& BigInteger::operator*=(const BigInteger& other) {
    digits->value *= other.digits->value;
    return *this;
}

BigInteger& BigInteger::operator/=(const BigInteger& other) {
    // GMP would end the process with a signal on a zero divisor, so this throws first.
    if (other.IsZero()) throw std::domain_error("Division by zero");
    digits->value /= other.digits->value;
    return *this;
}

std::strong_ordering BigInteger::operator<=>(const BigInteger& other) const {
    // GMP promises only the sign of cmp, hence the comparison with 0.
    return cmp(digits->value, other.digits->value) <=> 0;
}

bool BigInteger::IsZero() const {
    return sgn(digits->value) == 0;
}

std::int64_t BigInteger::ToInt64() const {
    if (!digits->value.fits_slong_p()) throw std::overflow_error(ToString() + " does not fit in 64 bits");
    return digits->value.get_si();
}

std::string BigInteger::ToString() const {
    return digits->value.get_str();
}

}  // namespace Engine
