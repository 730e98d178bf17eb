#include "a.hpp"
#include "b.hpp"
#define NAME(x) x##_Base
#define QUOTE(x) #x
#define ARMOUR(x) \
    armor = x; \
    hit = QUOTE(x);
#ifdef NAME
class NAME(Rifle) { ARMOUR(5) };
#else
class Rifle_Base {};
#endif
#if defined(NAME) && 2 > 1
class A : Rifle_Base { values[] = {{1, 2}, {,3,}, "x""y"}; };
#elif 0
#endif
#undef NAME
enum { one, two = 2 };
delete Old;
import Base;
class Turrets : Turrets {};
