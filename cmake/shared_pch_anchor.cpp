// The one object of the target that builds the precompiled Qt headers every module shares.
