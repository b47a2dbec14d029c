#pragma once
// The busy cursor over the whole program while a window waits for the link,
// set and taken back by one owner however the wait ends (the destructor takes
// it back too). The program stays responsive meanwhile, so it is the busy
// arrow, not the hourglass alone.

class BusyCursor
{
public:
    BusyCursor() = default;
    ~BusyCursor() { set(false); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

    void set(bool on);
    bool isOn() const { return m_on; }

private:
    bool m_on = false;
};
