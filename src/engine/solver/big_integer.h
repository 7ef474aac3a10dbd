#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

/// A whole number of any size. Division cuts towards zero, and throws std::domain_error for a divisor of 0.
class BigInteger {
public:
    BigInteger(std::int64_t value = 0);
    BigInteger(const BigInteger& other);
    BigInteger& operator=(const BigInteger& other);
    ~BigInteger();

    BigInteger& operator++();
    BigInteger& operator+=(const BigInteger& other);
    BigInteger& operator-=(const BigInteger& other);
    BigInteger& operator*=(const BigInteger& other);
    BigInteger& operator/=(const BigInteger& other);

    friend BigInteger operator+(BigInteger left, const BigInteger& right) { return left += right; }
    friend BigInteger operator-(BigInteger left, const BigInteger& right) { return left -= right; }
    friend BigInteger operator*(BigInteger left, const BigInteger& right) { return left *= right; }
    friend BigInteger operator/(BigInteger left, const BigInteger& right) { return left /= right; }

    std::strong_ordering operator<=>(const BigInteger& other) const;
    bool operator==(const BigInteger& other) const { return std::is_eq(*this <=> other); }

    bool IsZero() const;

    /// Throws std::overflow_error when the number does not fit.
    std::int64_t ToInt64() const;

    /// In decimal.
    std::string ToString() const;

private:
    struct Digits;
    std::unique_ptr<Digits> digits;
};

}  // namespace Engine
