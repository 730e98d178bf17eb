class AmmoClasses {
    class MyBullet : BulletBase {
        chemicalType = 1
        speed 900;
        weights = {1, 2};
        list[] = 3;
        text = "not closed;
    };
    class MyBullet {};
}
class Later : Below {};
class Below;
}
