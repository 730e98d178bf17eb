// Config.cpp - new addon template (KYV Wendrake)
//
// Every class is a block: the word class, a name, an optional
// ": BaseClass" to inherit from, then the block itself and a semicolon.
// Look up base class names in the reference panes (Search menu) and
// run Tools, "Check for {} errors" after editing to count the braces.
// Rename MyAddon, MyBullet and MyRifle to names of your own.

class AddonInfo
{
    class MyAddon
    {
        title = "My first addon";
        author = "Your name";
        version = 1;
        dependsOn[] = {};
    };
};

// Ammunition: derive from a class in the Ammo pane.
class AmmoClasses
{
    class BulletBase;                   // declared elsewhere, used as a base
    class MyBullet : BulletBase
    {
        damage = 10;                    // damage on a direct hit
        speed = 900;                    // metres per second
        tracerColour[] = {1, 0.2, 0.1}; // red, green, blue
    };
};

// Weapons: derive from a class in the Weapons pane.
class WeaponClasses
{
    class RifleBase;
    class MyRifle : RifleBase
    {
        title = "My rifle";
        ammoType = "MyBullet";
        clipSize = 30;
        fireRate = 700;                 // rounds per minute
    };
};
