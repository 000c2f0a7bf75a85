#pragma once
// How a grid column shows its values, and how an export writes them. No widgets.

enum class KvFormat { Text, Integer, Money, Date, Number };
