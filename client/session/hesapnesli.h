// The account generation kept with the session record.
#pragma once

// Which dealer the session record works for, as a number that rises each time a representative
// chooses another dealer. A background load notes it when it starts; a result that finishes under
// a later number is the earlier dealer's and is dropped. Read and raised on the UI thread only.
class HesapNesli {
public:
    int deger() const { return deger_; }
    void yukselt() { ++deger_; }

private:
    int deger_ = 0;
};
