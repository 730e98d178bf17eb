class CfgVehicles {
    class Tank;
    class 2S6M_Tunguska : Tank {
        enum { destructNo = 0, destructBuilding };
        enum
        {
            destructEngine = 2,
            destructTree = destructEngine + 1,
        };
        tracerColor[] = TracerGColorF;
        colors[] = COLOR(1, 0, 0);
        MEMBERS
    };
    class 12 : 2S6M_Tunguska {};
};
#undef MEMBERS
