"""An independent Modbus master for the simulator tests (pymodbus 3.0).

Usage: pymodbus_master.py MODE TARGET UNIT
MODE is tcp, rtu-tcp (TARGET host:port), rtu or ascii (TARGET a serial device,
9600 8N1). Reads registers 0..9 and 44, writes 2 to register 4, reads it back
and reads the absent register 45; prints one line per step.
"""
import sys

from pymodbus.client import ModbusSerialClient, ModbusTcpClient
from pymodbus.framer.ascii_framer import ModbusAsciiFramer
from pymodbus.framer.rtu_framer import ModbusRtuFramer


def connect(mode, target):
    if mode in ("tcp", "rtu-tcp"):
        host, port = target.rsplit(":", 1)
        framer = ModbusRtuFramer if mode == "rtu-tcp" else None
        kwargs = {"framer": framer} if framer else {}
        return ModbusTcpClient(host, port=int(port), timeout=2, retries=1, **kwargs)
    framer = ModbusAsciiFramer if mode == "ascii" else ModbusRtuFramer
    return ModbusSerialClient(target, framer=framer, baudrate=9600, bytesize=8, parity="N", stopbits=1,
                              timeout=2, retries=1)


def show(name, result):
    if result is None:
        print(name, "none")
    elif result.isError():
        print(name, "exception", getattr(result, "exception_code", "?"))
    elif hasattr(result, "registers"):
        print(name, ",".join(str(v) for v in result.registers))
    else:
        print(name, "written", result.address, result.value)
    sys.stdout.flush()


def main():
    mode, target, unit = sys.argv[1], sys.argv[2], int(sys.argv[3])
    client = connect(mode, target)
    if not client.connect():
        print("connect failed")
        return 1
    show("read0", client.read_holding_registers(0, 10, slave=unit))
    show("read44", client.read_holding_registers(44, 1, slave=unit))
    show("write4", client.write_register(4, 2, slave=unit))
    show("read4", client.read_holding_registers(4, 1, slave=unit))
    show("read45", client.read_holding_registers(45, 1, slave=unit))
    client.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
